#pragma once

#include "platform/dac/Connection.h"

#include <string>
#include <vector>

namespace testsupport {

/// The rows sql reads on connection, in the order it gives them, each its values joined by "|".
std::vector<std::string> JoinedRows(dac::Connection& connection, const std::string& sql);

} // namespace testsupport
