/*
 * Runs the shared statement round-trip checks against a new SQLite file in a temporary folder. One
 * check stores hostile values under hostile names through built statements, and the other reads
 * back values from a script of them.
 */
#include "db/support/StatementRoundTrip.h"

#include "platform/dac/Connection.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

class SqlCreatorSqlite : public testing::Test {
protected:
  SqlCreatorSqlite() : connection("SQLite") {
    connection.SetDatabase(dir.File("target.db"));
    connection.SetSpecificOption("ForceCreateDatabase", "True");
    connection.Connect();
  }

  testsupport::TempDir dir;
  dac::Connection connection;
};

TEST_F(SqlCreatorSqlite, BuiltStatementsStoreHostileValuesUnderHostileNames) {
  dbtest::CheckStatementsOnServer(connection, "SQLite");
}

TEST_F(SqlCreatorSqlite, ScriptOfHostileValuesGivesTheValuesBack) {
  dbtest::CheckScriptOfHostileValues(connection, "SQLite");
}

} // namespace
