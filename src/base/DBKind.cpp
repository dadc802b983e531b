/*
 * Maps database names between abbreviations, short names and the provider kinds of DBKind.h. Each
 * mapping uses a fixed table searched in order and returns the input unchanged when no entry
 * matches.
 */
#include "base/DBKind.h"

#include "platform/rtl/Convert.h"

#include <array>
#include <utility>

namespace {

using TextPair = std::pair<std::string_view, std::string_view>;

// A linear scan with exact, case-sensitive comparison; the first entry whose key equals text gives
// the result.
template <std::size_t N>
std::string Translate(const std::array<TextPair, N>& table, std::string_view text) {
  for (const auto& [from, to] : table) {
    if (text == from) return std::string(to);
  }
  return std::string(text);
}

constexpr std::array<TextPair, 5> kShortNameKinds{{
    {"MsSql", DBTypeSqlServer},
    {"Mysql", DBTypeMysql},
    {"Postgres", DBTypePostgres},
    {"Sqlite", DBTypeSqlite},
    {"Dbf", DBTypeDBF},
}};

// "Ora" and "Mdb" lead to short names that kShortNameKinds lacks, so ShortNameToDBType passes
// "Oracle" and "Access" through unchanged, and those equal DBTypeOracle and DBTypeAccess.
constexpr std::array<TextPair, 5> kAbbreviationShortNames{{
    {"My", "Mysql"},
    {"Ora", "Oracle"},
    {"PG", "Postgres"},
    {"Sql", "MsSql"},
    {"Mdb", "Access"},
}};

// Tested in this order; the first marker found in the lower-cased text wins.
constexpr std::array<TextPair, 5> kMarkerShortNames{{
    {"postgres", "Postgres"},
    {"sql server", "MsSql"},
    {"mysql", "Mysql"},
    {"sqlite", "Sqlite"},
    {"dbf", "DBF"},
}};

} // namespace

std::string ShortNameToDBType(std::string_view shortName) { return Translate(kShortNameKinds, shortName); }

std::string AbbreviationToShortName(std::string_view abbreviation) {
  return Translate(kAbbreviationShortNames, abbreviation);
}

std::string TextToShortName(std::string_view text) {
  const std::string lower = rtl::LowerCase(text);
  for (const auto& [marker, shortName] : kMarkerShortNames) {
    if (lower.find(marker) != std::string::npos) return std::string(shortName);
  }
  return std::string(text);
}
