/*
 * Opens a SQLite connection on dir's file of that name with ForceCreateDatabase set, then connects
 * it.
 */
#include "support/SqliteFile.h"

namespace dbtest {

dac::Connection ConnectSqliteFile(const testsupport::TempDir& dir, const std::string& name) {
  dac::Connection connection("SQLite");
  connection.SetDatabase(dir.File(name));
  connection.SetSpecificOption("ForceCreateDatabase", "True");
  connection.Connect();
  return connection;
}

} // namespace dbtest
