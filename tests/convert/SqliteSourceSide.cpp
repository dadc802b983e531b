/*
 * Opens a SQLite file in a fresh temporary folder, named source.db or target.db by role, and
 * forces its creation. The connected connection is handed to the conversion factory, and Exec
 * throws when the factory's executor reports failure.
 */
#include "SqliteSourceSide.h"

#include "db/sql/UniSqlExecutor.h"
#include "platform/dac/Connection.h"

#include <stdexcept>

namespace converttest {

SqliteSourceSide::SqliteSourceSide(Role role) {
  dac::Connection& connection = factory_.GetConnection();
  connection.SetDatabase(dir_.File(role == Role::Source ? "source.db" : "target.db"));
  connection.SetSpecificOption("ForceCreateDatabase", "True");
  connection.Connect();
  convertFactory_.SetConnection(connection);
}

void SqliteSourceSide::Exec(const std::string& sql) {
  if (!factory_.GetSqlExecutor().Execute(sql)) throw std::runtime_error("statement failed: " + sql);
}

} // namespace converttest
