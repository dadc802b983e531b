#pragma once

#include <string>
#include <vector>

namespace dac {
class Connection;
} // namespace dac

namespace uitest {

/// The source table of the hostile names: its name, and what its varchar(40) columns d1, d2, ...
/// hold as defaults.
extern const char* const kHostileTable;
std::vector<std::string> HostileDefaults();
/// Creates the hostile table on a SQLite connection: a TEXT key, columns "Order Date", "Id",
/// "[id]", "a=b", "`x`", "it's", one with a 4-byte character, and the default columns; a unique
/// index over "Id" and "[id]" and an index over "Order Date".
void CreateHostileTable(dac::Connection& sqlite);

} // namespace uitest
