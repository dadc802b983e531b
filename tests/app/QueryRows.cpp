/*
 * Thin wrappers over the support library's nullable row reader, giving the app tests every row or
 * only the first value.
 */
#include "QueryRows.h"

#include "support/WriteRows.h"

namespace clitest {

std::vector<Row> QueryRows(dac::Connection& connection, const std::string& sql) {
  return dbtest::SelectNullableRows(connection, sql);
}

std::string FirstValue(dac::Connection& connection, const std::string& sql) {
  return QueryRows(connection, sql).at(0).at(0).value_or("NULL");
}

} // namespace clitest
