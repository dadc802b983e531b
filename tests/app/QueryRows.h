#pragma once

#include "platform/dac/Connection.h"
#include "support/WriteRows.h"

#include <optional>
#include <string>
#include <vector>

namespace clitest {

using Row = dbtest::NullableRow;

/// Every row of the query, each value as its bytes and NULL apart.
std::vector<Row> QueryRows(dac::Connection& connection, const std::string& sql);
/// The first value of the first row the query reads; "NULL" for a NULL.
std::string FirstValue(dac::Connection& connection, const std::string& sql);

} // namespace clitest
