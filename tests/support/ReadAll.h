#pragma once

#include "rows/DataReader.h"

#include <string>
#include <vector>

namespace dbtest {

using Row = std::vector<std::string>;

/// Every remaining record of an open reader, read the way the record loop reads it.
std::vector<Row> ReadAll(TDataReader& reader);

} // namespace dbtest
