/*
 * Uses the result of an SQL query as the source rows. The table structure and the reader both come
 * from the source side, the SQL itself lives in QueryOptions, and every use of it goes through
 * GetRunSql. Refresh refuses a query that writes before the base class opens the reader, and
 * ConfigDataReader points the reader at the same SQL that was checked.
 */
#include "convert/source/QuerySourceOptions.h"

#include "base/text/StringUtils.h"
#include "convert/source/SourceDBObjects.h"
#include "db/DBObjectFactory.h"
#include "db/DBSides.h"
#include "db/DBTableStruct.h"
#include "db/sql/ReadOnlyQueryCheck.h"
#include "db/transfer/DBReader.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Encoding.h"
#include "platform/rtl/Exception.h"

namespace {

constexpr std::string_view kSourceKind = "Query";
constexpr std::string_view kItemName = "Records";
// For example, a 100-character query is shown as its first 80 characters plus " ...", 84
// characters in all, while a query of exactly 84 characters is shown whole.
constexpr std::size_t kCaptionMaxLength = 84;
constexpr std::size_t kCaptionCutLength = 80;

} // namespace

TQuerySourceOptions::TQuerySourceOptions(const TDBSides& sides)
    : TSourceOptions(NewSourceDBTableStruct(sides), NewSourceDBReader(sides)), FSource(sides.SourceObjects()) {
  // A query has a single item, always named "Records", both as item name and as reference name.
  ItemName = kItemName;
  ReferenceName = kItemName;
}

TDBReader& TQuerySourceOptions::DBReader() const { return static_cast<TDBReader&>(DataReader()); }

TDBTableStruct& TQuerySourceOptions::DBTableStruct() const { return static_cast<TDBTableStruct&>(TableStruct()); }

void TQuerySourceOptions::SaveToFile(const std::string& fileName, const std::string& section) const {
  TSourceOptions::SaveToFile(fileName, section);
  QueryOptions.SaveToFile(fileName, section);
}

void TQuerySourceOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
  TSourceOptions::LoadFromFile(fileName, section);
  QueryOptions.LoadFromFile(fileName, section);
}

bool TQuerySourceOptions::IsSame(const TDataConvertModel& other) const {
  const auto& options = ModelAs<TQuerySourceOptions>(other);
  // For example, "SELECT 1" and "  SELECT 1\n" count as the same query, but letter case and blanks
  // inside the query still count.
  return rtl::Trim(GetSql()) == rtl::Trim(options.GetSql()) && TSourceOptions::IsSame(other);
}

std::string TQuerySourceOptions::GetDescription() const {
  const std::string lineBreak(rtl::CRLF);
  return TSourceOptions::GetDescription() + lineBreak + "Source Field Types:" + lineBreak + GetFieldTypes().Text(true);
}

// For example, "  SELECT * FROM t;  " runs as "SELECT * FROM t".
std::string TQuerySourceOptions::GetRunSql() const { return RemoveTrailingChar(rtl::Trim(GetSql()), ';'); }

void TQuerySourceOptions::Refresh() {
  // Reading the columns runs the query: one that writes is refused before, wherever it came from.
  try {
    CheckReadOnlyQuery(FSource.GetConnection(), GetRunSql());
  } catch (rtl::Exception& refusal) {
    // The refusal keeps its own type and only its message gains the query, so the caller sees
    // which SQL was refused.
    refusal.SetMessage(refusal.Message() + rtl::CRLF + "Query: " + GetRunSql());
    throw;
  }
  TSourceOptions::Refresh();
}

void TQuerySourceOptions::ConfigDataReader() {
  TDBReader& reader = DBReader();
  reader.SetSourceKind(std::string(kSourceKind));
  reader.SetSql(GetRunSql());
}

void TQuerySourceOptions::FillTableStruct() {
  TDBTableStruct& tableStruct = DBTableStruct();
  // The names and types come from the query first; the selection then narrows the names.
  tableStruct.FetchFieldNamesAndTypes(GetRunSql());
  // Before any column is chosen (a new table made from the query) every result column counts.
  if (!ColumnNames.Empty() && SelectedColumnCount() > 0) tableStruct.SetFieldNames(GetSelectedColumnNames());
}

std::string TQuerySourceOptions::GetCaption() const {
  const std::string& sql = QueryOptions.Sql;
  // Lengths count UTF-8 characters and the cut falls on a character boundary, so a multi-byte
  // character is never split.
  if (rtl::Utf8Length(sql) <= kCaptionMaxLength) return sql;
  return sql.substr(0, rtl::Utf8PrefixBytes(sql, kCaptionCutLength)) + " ...";
}

std::string TQuerySourceOptions::GetItemName() const {
  throw rtl::EUsageError("TQuerySourceOptions.GetItemName", "a query source has no item name");
}

void TQuerySourceOptions::SetItemName(const std::string&) {
  throw rtl::EUsageError("TQuerySourceOptions.SetItemName", "a query source has no item name");
}
