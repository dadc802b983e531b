#include "QueryRows.h"

#include "support/WriteRows.h"

namespace clitest {

std::vector<Row> QueryRows(dac::Connection& connection, const std::string& sql) {
  return dbtest::SelectNullableRows(connection, sql);
}

} // namespace clitest
