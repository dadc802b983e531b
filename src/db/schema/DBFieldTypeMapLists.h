#pragma once

#include <array>
#include <string_view>
#include <utility>
#include <vector>

/// The kinds that have type lists, in list order.
inline constexpr std::array<std::string_view, 8> kTypeMapKinds = {"Access", "SQL Server", "Oracle", "MySQL",
                                                                  "DB2",    "PostgreSQL", "SQLite", "DBF"};

/// Index of kind in TypeMapKinds (compared exactly), or -1.
int TypeMapKindIndex(std::string_view kind);

using TypePair = std::pair<std::string_view, std::string_view>;

/// Per kind: its base types with their neutral names.
const std::array<std::vector<TypePair>, 8>& SourceTypeLists();
/// Per kind: neutral names with the kind's type texts.
const std::array<std::vector<TypePair>, 8>& DestTypeLists();
/// Per kind: dataset field type keys ("string", "memo", ...) with the kind's type texts.
const std::array<std::vector<TypePair>, 8>& DataSetTypeLists();
