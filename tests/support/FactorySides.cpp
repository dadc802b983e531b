#include "support/FactorySides.h"

#include "platform/dac/Connection.h"
#include "support/TestServices.h"

namespace dbtest {

std::unique_ptr<TDBObjectFactory> SqliteSide(const std::string& file) {
  auto side = std::make_unique<TDBObjectFactory>("SQLite");
  dac::Connection& connection = side->GetConnection();
  connection.SetDatabase(file);
  connection.SetSpecificOption("ForceCreateDatabase", "True");
  connection.Connect();
  return side;
}

std::unique_ptr<TDBObjectFactory> MysqlSide(const testsupport::MysqlSchema& schema) {
  const auto user = testsupport::MysqlUser();
  auto side = std::make_unique<TDBObjectFactory>("MySQL");
  dac::Connection& connection = side->GetConnection();
  connection.SetServer(user.host);
  connection.SetPort(user.port);
  connection.SetUsername(user.user);
  connection.SetPassword(user.password);
  connection.SetDatabase(schema.Name());
  connection.Connect();
  return side;
}

} // namespace dbtest
