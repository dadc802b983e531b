/*
 * Converts the save-to choice to and from the text stored in session files.
 */
#include "convert/dest/SaveTo.h"

namespace {

constexpr std::string_view kDatabaseTable = "Database Table";
constexpr std::string_view kSqlFile = "SQL File";

} // namespace

std::string_view SaveToText(TSaveTo saveTo) { return saveTo == TSaveTo::SqlFile ? kSqlFile : kDatabaseTable; }

std::optional<TSaveTo> SaveToOfText(std::string_view text) {
  if (text == kDatabaseTable) return TSaveTo::DatabaseTable;
  if (text == kSqlFile) return TSaveTo::SqlFile;
  // Matching is exact and case-sensitive, so empty or differently cased text gives nothing.
  return std::nullopt;
}
