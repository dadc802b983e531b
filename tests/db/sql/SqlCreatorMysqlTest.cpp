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

} // namespace
