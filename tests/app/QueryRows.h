#pragma once

#include "platform/dac/Connection.h"

#include <optional>
#include <string>
#include <vector>

namespace clitest {

using Row = std::vector<std::optional<std::string>>;

/// Every row of the query, each value as its bytes and NULL apart.
std::vector<Row> QueryRows(dac::Connection& connection, const std::string& sql);

} // namespace clitest
