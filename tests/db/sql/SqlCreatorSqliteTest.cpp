/*
 * Runs the shared statement round-trip checks against a fresh SQLite file, target.db, in a
 * temporary directory, under the kind "SQLite".
 */
#include "support/SqliteFile.h"
#include "support/StatementRoundTrip.h"

#include "platform/dac/Connection.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

class SqlCreatorSqlite : public testing::Test {
protected:
  // dir is declared before connection, so the directory exists when the file is connected.
  SqlCreatorSqlite() : connection(dbtest::ConnectSqliteFile(dir, "target.db")) {}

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
