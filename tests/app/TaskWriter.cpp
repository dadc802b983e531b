/*
 * Logs the application's source and target object factories on to the test's SQLite file and MySQL
 * schema while the writer lives, makes new sessions of a given convert type, and saves them with
 * both logon sections appended.
 */
#include "TaskWriter.h"

#include "app/Lithomere.h"
#include "convert/options/ConvertTypeOptions.h"
#include "convert/session/ConvertSessionObjectFactory.h"
#include "convert/task/ConvertSession.h"
#include "db/DBObjectFactory.h"
#include "db/logon/DBLogon.h"

namespace clitest {

TaskWriter::TaskWriter(const std::string& sqliteFile, const TargetLogon& target)
    : sqliteFile_(sqliteFile), target_(target) {
  TLithomere& app = TLithomere::Instance();
  TDBLogon& source = app.GetSourceDBObjectFactory()->GetDBLogon();
  // Logging off first replaces any logon left behind by an earlier writer or test.
  source.Logoff();
  source.LogonFromParams({"sqlite_database=" + sqliteFile});
  TDBLogon& dest = app.GetTargetDBObjectFactory()->GetDBLogon();
  dest.Logoff();
  dest.LogonFromParams({"mysql_server=" + target.server.host, "mysql_port=" + std::to_string(target.server.port),
                        "mysql_username=" + target.server.user, "mysql_password=" + target.server.password,
                        "mysql_database=" + target.schema});
}

TaskWriter::~TaskWriter() {
  TLithomere& app = TLithomere::Instance();
  // Logging both sides off leaves the application object unlogged for later tests.
  app.GetSourceDBObjectFactory()->GetDBLogon().Logoff();
  app.GetTargetDBObjectFactory()->GetDBLogon().Logoff();
}

std::unique_ptr<TConvertSession> TaskWriter::NewSession(const std::string& convertType) const {
  return TLithomere::Instance().GetSessionObjectFactory().NewSession(
      std::make_unique<TConvertTypeOptions>(convertType));
}

void TaskWriter::Save(TConvertSession& session, const std::string& file) const {
  session.SaveToFile(file);
  // The logon sections are written after SaveToFile, into the same file.
  WriteLogonSections(file, sqliteFile_, target_);
}

} // namespace clitest
