/*
 * Logs the application singleton's source side on to a SQLite file and its target side on to a
 * MariaDB schema, using the parameter lists that LogonFromParams takes. The destructor logs both
 * sides off again.
 */
#include "LoggedOnApp.h"

#include "app/Lithomere.h"
#include "db/DBObjectFactory.h"
#include "db/logon/DBLogon.h"
#include "platform/dac/Connection.h"
#include "support/TestServices.h"

namespace apptest {

LoggedOnApp::LoggedOnApp(const std::string& sqliteFile, const testsupport::MysqlSchema& schema) {
  {
    dac::Connection create("SQLite");
    create.SetDatabase(sqliteFile);
    create.SetSpecificOption("ForceCreateDatabase", "True");
    create.Connect();
  }
  TLithomere& app = TLithomere::Instance();
  app.GetSourceDBObjectFactory()->GetDBLogon().LogonFromParams({"sqlite_database=" + sqliteFile});
  const testsupport::MysqlServer user = testsupport::MysqlUser();
  app.GetTargetDBObjectFactory()->GetDBLogon().LogonFromParams(
      {"mysql_server=" + user.host, "mysql_port=" + std::to_string(user.port), "mysql_username=" + user.user,
       "mysql_password=" + user.password, "mysql_database=" + schema.Name()});
}

LoggedOnApp::~LoggedOnApp() {
  TLithomere& app = TLithomere::Instance();
  app.GetSourceDBObjectFactory()->GetDBLogon().Logoff();
  app.GetTargetDBObjectFactory()->GetDBLogon().Logoff();
}

} // namespace apptest
