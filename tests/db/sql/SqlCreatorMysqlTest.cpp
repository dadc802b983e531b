#include "support/StatementRoundTrip.h"

#include "platform/dac/Connection.h"
#include "support/MysqlSchema.h"

#include <gtest/gtest.h>

namespace {

class SqlCreatorMysql : public testing::Test {
protected:
  SqlCreatorMysql() : connection(schema.Connect()) {}

  testsupport::MysqlSchema schema;
  dac::Connection connection;
};

TEST_F(SqlCreatorMysql, BuiltStatementsStoreHostileValuesUnderHostileNames) {
  dbtest::CheckStatementsOnServer(connection, "MySQL");
}

TEST_F(SqlCreatorMysql, ScriptOfHostileValuesGivesTheValuesBack) {
  dbtest::CheckScriptOfHostileValues(connection, "MySQL");
}

// A session without backslash escapes reads \' as a backslash and the quote that ends the
// literal: the builder bound to the session spells its literals for that mode.
TEST_F(SqlCreatorMysql, ScriptOfHostileValuesGivesTheValuesBackWithoutBackslashEscapes) {
  connection.ExecSQL("SET SESSION sql_mode = 'NO_BACKSLASH_ESCAPES'");
  dbtest::CheckScriptOfHostileValues(connection, "MySQL");
}

} // namespace
