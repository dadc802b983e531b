/*
 * DBF dialect: bracket-quoted names without any schema, no string-to-date function, record
 * counting refused for statements with a condition, and column types rewritten to classic DBF
 * types unless the target format is Visual FoxPro or automatic.
 */
#include "db/dialects/DBFDBHelper.h"

#include "base/text/ListText.h"
#include "base/text/StringUtils.h"
#include "platform/rtl/Convert.h"

#include <utility>

namespace {

// The format name that, like Visual FoxPro, keeps column types as given.
constexpr std::string_view kAutoFormat = "dfAuto";

/// The type a DBF table of a format other than Visual FoxPro accepts for lowerType.
std::string ClassicDBFType(const std::string& lowerType, const std::string& originalType) {
  // varchar(255) becomes char(254); any other type holding varchar keeps the text after "var", so
  // varchar(40) becomes char(40).
  if (ContainsString(lowerType, "varchar")) {
    return lowerType == "varchar(255)" ? "char(254)" : TextAfter(lowerType, "var");
  }
  // Any type holding datetime becomes date.
  if (ContainsString(lowerType, "datetime")) return "date";
  if (lowerType == "integer" || lowerType == "double" || lowerType == "float") return "numeric";
  // Unmatched types keep their original case; rewritten ones come back in lower case.
  return originalType;
}

} // namespace

TDBFDBHelper::TDBFDBHelper(std::string dbfFormat) : dbfFormat_(std::move(dbfFormat)) {}

std::string TDBFDBHelper::QuoteName(std::string_view name) const { return QuoteWith(name, '[', ']'); }

// Trims the table before quoting, unlike GetRawQualifiedTableName, which keeps the raw name.
std::string TDBFDBHelper::GetQualifiedTableName(std::string_view, std::string_view table) const {
  return QuoteName(rtl::Trim(table));
}

std::string TDBFDBHelper::QuoteRawName(std::string_view name) const { return WrapWith(name, '[', ']'); }

std::string TDBFDBHelper::GetRawQualifiedTableName(std::string_view, std::string_view table) const {
  return QuoteRawName(table);
}

bool TDBFDBHelper::NeedStringToDateFunction() const { return false; }

std::string TDBFDBHelper::GetBlobTypeName() const { return "General"; }

std::string TDBFDBHelper::GetClobTypeName() const { return "Memo"; }

bool TDBFDBHelper::CanQueryRecordCount(dac::Connection&, std::string_view selectSql) const {
  // Any "where " in the lower-cased text, even inside a literal or subquery, makes this false.
  return !ContainsString(rtl::LowerCase(selectSql), "where ");
}

void TDBFDBHelper::AdjustColumnTypes(rtl::StringList& columns) const {
  // These two formats leave every line untouched.
  if (dbfFormat_ == kVisualFoxPro || dbfFormat_ == kAutoFormat) return;
  for (int i = 0; i < columns.Count(); ++i) {
    // Only the type after "=" is rewritten; the column name stays.
    const std::string type = ValueOfLine(columns[i]);
    columns[i] = LineWithValue(columns[i], ClassicDBFType(rtl::LowerCase(type), type));
  }
}
