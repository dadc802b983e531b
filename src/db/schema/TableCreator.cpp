/*
 * Turns a TTableInfo description into one CREATE TABLE statement and a list of CREATE INDEX
 * statements, then runs them through a TSqlExecutor. A dialect constructor must call Initialize,
 * because it fills the type lists through virtual methods and creates the DB helper. GenerateSql
 * works in a fixed order: MarkNotNull rewrites the not-null flags that LoadFieldInfo later reads,
 * and BuildCreateTableSql fills FFieldNames, which BuildIndexSql maps index columns onto.
 * FFieldInfo holds one column at a time, from LoadFieldInfo through the clause methods such as
 * EscapedDefault. Separate helpers clean and check table, field and index names against the
 * dialect's length limits.
 */
#include "db/schema/TableCreator.h"

#include "base/log/Log.h"
#include "base/text/ListText.h"
#include "base/text/StringUtils.h"
#include "db/sql/SqlExecutor.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Encoding.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/StringReplace.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <random>
#include <vector>

namespace {

constexpr std::string_view kPrimaryKeyWords = "PRIMARY KEY";
constexpr std::string_view kUniqueKind = "UNIQUE";
// Flags are stored as the texts "-1" and "0", which StrToBoolDef reads as true and false.
constexpr std::string_view kFlagTrue = "-1";
constexpr std::string_view kFlagFalse = "0";
constexpr int kIndexSuffixRange = 100;
// Index names this long or shorter are never de-duplicated; for longer ones this many trailing
// characters are dropped before a numeric suffix is added.
constexpr std::size_t kIndexNameCompareLength = 3;

std::string RemoveAll(std::string_view text, std::string_view part) { return rtl::StringReplace(text, part, ""); }

/// The first maxLength characters of text.
std::string CutToLength(std::string_view text, int maxLength) {
  return std::string(text.substr(0, rtl::Utf8PrefixBytes(text, static_cast<std::size_t>(maxLength))));
}

int CharCount(std::string_view text) { return static_cast<int>(rtl::Utf8Length(text)); }

constexpr unsigned char kFourByteLead = 0xF0;
constexpr unsigned char kFourByteLeadMask = 0xF8;
constexpr std::size_t kFourByteLength = 4;

/// The 4-byte UTF-8 sequences of text (characters beyond the Basic Multilingual Plane), in order.
std::vector<std::string> SupplementaryChars(std::string_view text) {
  std::vector<std::string> found;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A lead byte of the form 11110xxx starts a 4-byte sequence; a lead byte with fewer than 4
    // bytes after it is skipped.
    if ((static_cast<unsigned char>(text[i]) & kFourByteLeadMask) != kFourByteLead || i + kFourByteLength > text.size())
      continue;
    found.emplace_back(text.substr(i, kFourByteLength));
    // Jumps past the continuation bytes, which could not pass the lead test anyway.
    i += kFourByteLength - 1;
  }
  return found;
}

} // namespace

TTableCreator::~TTableCreator() = default;

// LoadDataTypes must run before FDefaultTypes reads FDefaultFieldType, and the helper must exist
// before its wide CLOB type name is read.
void TTableCreator::Initialize(const TDBImportSettings& settings) {
  LoadDataTypes();
  LoadLobTypes();
  FDroppedChars = {"\"", "[", "]"};
  FForbiddenChars = {"(", ")", "'", "#", "$"};
  FSeparatorChars = {" ", "\t", "|", "/", ".", ",", ";", ":", "-", "+", "<br/>", "<br>"};
  // These multi-byte separators are replaced by CleanName, but FindForbiddenChars does not report
  // them.
  FWideSeparatorChars = {"\xEF\xBC\x88", "\xEF\xBC\x89"};
  FDBHelper = CreateDBHelper();
  FDefaultTypes.Add(rtl::LowerCase(FDefaultFieldType));
  FDefaultTypes.Add(rtl::LowerCase(FDBHelper->GetWideClobTypeName()));
  // FDefaultTypes has already recorded the dialect's own default type, so this override from the
  // settings does not change that list.
  if (!settings.DefaultFieldType.empty()) FDefaultFieldType = settings.DefaultFieldType;
}

void TTableCreator::SetSqlExecutor(TSqlExecutor* executor) {
  FSqlExecutor = executor;
  // The helper is given a connection only when the executor has one; passing null clears
  // FSqlExecutor but leaves the helper's connection as it was.
  if (executor != nullptr && executor->GetConnection() != nullptr) FDBHelper->SetConnection(*executor->GetConnection());
}

void TTableCreator::BeforeExecute() {}

void TTableCreator::AfterExecute() {}

std::string TTableCreator::GetQualifiedTableName() const {
  if (FTableInfo->RawNames) return FDBHelper->GetRawQualifiedTableName(FTableInfo->Schema, FTableInfo->TableName);
  return FDBHelper->GetQualifiedTableName(FTableInfo->Schema, FTableInfo->TableName);
}

std::string TTableCreator::Quote(const std::string& name) const {
  return FTableInfo->RawNames ? FDBHelper->QuoteRawName(name) : FDBHelper->QuoteName(name);
}

std::string TTableCreator::QuoteList(const rtl::StringList& names) const {
  return FTableInfo->RawNames ? FDBHelper->QuoteRawNames(names) : FDBHelper->QuoteNames(names);
}

std::string TTableCreator::GetFieldTypeText(const std::string& fieldType) const { return fieldType; }

std::string TTableCreator::AddAutoIncrement(const std::string& columnLine) const {
  return columnLine + GetAutoIncrementClause();
}

std::string TTableCreator::GetTableOptions() const { return {}; }

bool TTableCreator::IndexNamesPerTable() const { return true; }

int TTableCreator::GetMaxTableNameLength() const { return 255; }

int TTableCreator::GetMaxFieldNameLength() const { return 255; }

std::string TTableCreator::FormatName(std::string_view name) const { return std::string(name); }

bool TTableCreator::AllowsSupplementaryChars() const { return true; }

bool TTableCreator::SupportsAutoIncrement() const { return false; }

bool TTableCreator::SupportsDefaultValue() const { return true; }

bool TTableCreator::SupportsNotNull() const { return true; }

bool TTableCreator::SupportsIndexes() const { return true; }

std::string TTableCreator::GetKeyFieldType(const std::string& fieldType, int) const { return fieldType; }

// Reads FFieldInfo, so the result is only meaningful after LoadFieldInfo has run for the current
// column.
std::string TTableCreator::EscapedDefault() const { return FDBHelper->EscapeStringLiteral(FFieldInfo.DefaultValue); }

// ---- generation ----

void TTableCreator::GenerateSql() {
  // MarkNotNull must run before BuildCreateTableSql, which reads NotNulls, and BuildCreateTableSql
  // before BuildIndexSql, which uses FFieldNames.
  if (FTableInfo == nullptr) throw rtl::EUsageError("TTableCreator.GenerateSql", "no table description");
  MarkNotNull();
  BuildCreateTableSql();
  BuildIndexSql();
}

// Key columns are NOT NULL, and other columns only where the description says so itself (a
// design the user made). A unique index does not make its column NOT NULL: the unique indexes of
// both kinds admit several NULLs, and rows holding them must still load.
void TTableCreator::MarkNotNull() {
  rtl::StringList notNulls;
  for (int i = 0; i < FTableInfo->ColumnNames.Count(); ++i) {
    const bool key = rtl::StrToBoolDef(ColumnValue(FTableInfo->PrimaryKeys, i), false);
    const bool given = FTableInfo->NotNullsAsGiven && rtl::StrToBoolDef(ColumnValue(FTableInfo->NotNulls, i), false);
    // The rebuilt list has one line per column, in column order, so ColumnValue finds a flag for
    // every column.
    notNulls.Add(NameValueLine(FTableInfo->ColumnNames[i], key || given ? kFlagTrue : kFlagFalse));
  }
  FTableInfo->NotNulls = std::move(notNulls);
}

// Names are cut to the length limit, and a name already taken gets "_2", "_3" and so on, with the
// name cut shorter to make room. Example with a limit of 5: "amount1" becomes "amoun", and
// "amount2" collides, so it becomes "amo_2".
void TTableCreator::MakeUniqueFieldNames() {
  const int limit = GetMaxFieldNameLength();
  FFieldNames.Clear();
  for (const auto& original : FTableInfo->ColumnNames) {
    std::string name = CutToLength(original, limit);
    for (int counter = 2; FFieldNames.IndexOf(name) >= 0; ++counter) {
      const std::string suffix = "_" + rtl::IntToStr(counter);
      name = CutToLength(original, limit - static_cast<int>(suffix.size())) + suffix;
    }
    FFieldNames.Add(name);
  }
}

int TTableCreator::ColumnLine(const rtl::StringList& list, int index) const {
  return ColumnSettingLine(*FTableInfo, list, index);
}

std::string TTableCreator::ColumnValue(const rtl::StringList& list, int index) const {
  return ColumnSetting(*FTableInfo, list, index);
}

void TTableCreator::LoadFieldInfo(int index) {
  // Reset on every call so nothing carries over from the previous column. HasDefault comes from
  // whether a Defaults line exists, so an empty default value still produces a DEFAULT clause.
  FFieldInfo = TFieldInfo{};
  FFieldInfo.Name = FFieldNames[index];
  FFieldInfo.FieldType = ColumnValue(FTableInfo->ColumnTypes, index);
  // An empty type falls back to FDefaultFieldType, which may come from the settings.
  if (FFieldInfo.FieldType.empty()) FFieldInfo.FieldType = FDefaultFieldType;
  FFieldInfo.NotNull = rtl::StrToBoolDef(ColumnValue(FTableInfo->NotNulls, index), false);
  FFieldInfo.PrimaryKey = rtl::StrToBoolDef(ColumnValue(FTableInfo->PrimaryKeys, index), false);
  FFieldInfo.AutoIncrement = rtl::StrToBoolDef(ColumnValue(FTableInfo->AutoIncrements, index), false);
  FFieldInfo.HasDefault = ColumnLine(FTableInfo->Defaults, index) >= 0;
  FFieldInfo.DefaultValue = ColumnValue(FTableInfo->Defaults, index);
  FFieldInfo.DefaultIsExpression = rtl::StrToBoolDef(ColumnValue(FTableInfo->ExpressionDefaults, index), false);
}

std::string TTableCreator::ColumnDefinition() const {
  std::string line = Quote(FFieldInfo.Name) + " " + GetFieldTypeText(FFieldInfo.FieldType);
  if (FFieldInfo.HasDefault) line += GetDefaultClause();
  if (FFieldInfo.NotNull) line += " not null ";
  // The auto-increment clause goes last, after the type, default and not-null parts.
  if (FFieldInfo.AutoIncrement) line = AddAutoIncrement(line);
  return line;
}

void TTableCreator::BuildCreateTableSql() {
  MakeUniqueFieldNames();
  FSql = "create table " + GetQualifiedTableName() + " (" + rtl::CRLF;
  std::string keyList;
  bool keyInColumnLine = false;
  for (int i = 0; i < FFieldNames.Count(); ++i) {
    LoadFieldInfo(i);
    FSql += ColumnDefinition() + "," + rtl::CRLF;
    // The match is case-insensitive through UpperCase. When the clause names PRIMARY KEY, the key
    // list built below is thrown away.
    if (FFieldInfo.AutoIncrement && ContainsString(rtl::UpperCase(GetAutoIncrementClause()), kPrimaryKeyWords)) {
      keyInColumnLine = true;
    }
    if (FFieldInfo.PrimaryKey) keyList += Quote(FFieldInfo.Name) + ",";
  }
  // With no constraint to follow, the last column's trailing comma is removed. Otherwise the
  // constraint follows that comma.
  if (keyList.empty() || keyInColumnLine) {
    FSql = RemoveTrailingChar(rtl::Trim(FSql), ',');
  } else {
    // Example: table "my-orders x" gives "pk_my_ordersx". Spaces are removed and dashes become
    // underscores, and the result is cut to the field-name limit.
    std::string constraintName = "pk_" + rtl::StringReplace(RemoveAll(FTableInfo->TableName, " "), "-", "_");
    constraintName = CutToLength(constraintName, GetMaxFieldNameLength());
    FSql += "CONSTRAINT " + Quote(constraintName) + " PRIMARY KEY(" + RemoveTrailingChar(keyList, ',') + ")";
  }
  FSql += rtl::CRLF;
  FSql += ")" + GetTableOptions();
}

int TTableCreator::ColumnIndex(const std::string& column) const { return ColumnPosition(*FTableInfo, column); }

bool TTableCreator::IsKeyColumn(const std::string& column) const {
  const int at = ColumnIndex(column);
  // An index column that is not one of the table's columns is looked up by name in PrimaryKeys.
  return at >= 0 ? rtl::StrToBoolDef(ColumnValue(FTableInfo->PrimaryKeys, at), false)
                 : ReadFlag(FTableInfo->PrimaryKeys, column);
}

bool TTableCreator::HasPrimaryKeyColumn(const rtl::StringList& columns) const {
  return std::any_of(columns.begin(), columns.end(), [this](const std::string& c) { return IsKeyColumn(c); });
}

// True only when every column is a key column and the count matches the table's key columns.
// Example: key (a,b) and index (b,a) gives true; index (a) gives false.
bool TTableCreator::IsPrimaryKeyIndex(const rtl::StringList& columns) const {
  if (!std::all_of(columns.begin(), columns.end(), [this](const std::string& c) { return IsKeyColumn(c); }))
    return false;
  int keyColumns = 0;
  for (int i = 0; i < FTableInfo->ColumnNames.Count(); ++i)
    keyColumns += rtl::StrToBoolDef(ColumnValue(FTableInfo->PrimaryKeys, i), false) ? 1 : 0;
  return columns.Count() == keyColumns;
}

bool TTableCreator::SkipsKeyIndex(const rtl::StringList& columns, bool unique) const {
  // A unique index is skipped only when it covers exactly the key. A non-unique index is skipped
  // as soon as any of its columns is a key column.
  return unique ? IsPrimaryKeyIndex(columns) : HasPrimaryKeyColumn(columns);
}

rtl::StringList TTableCreator::CreatedColumnNames(const rtl::StringList& columns) const {
  // Maps each description column to its name after MakeUniqueFieldNames, so an index refers to cut
  // or suffixed names. Unknown columns pass through unchanged.
  rtl::StringList created;
  for (const auto& column : columns) {
    const int at = ColumnIndex(column);
    created.Add(at >= 0 ? FFieldNames[at] : column);
  }
  return created;
}

std::string TTableCreator::MakeIndexName(const std::string& name) const {
  std::string result = name;
  const std::string lowerTable = rtl::LowerCase(FTableInfo->TableName);
  const std::string lowerName = rtl::LowerCase(result);
  // The check is case-insensitive. Example for SQLite with table "Orders": "idx_date" becomes
  // "idx_date_Orders", but "idx_orders" stays as it is.
  const bool endsWithTable =
      lowerName.size() >= lowerTable.size() &&
      lowerName.compare(lowerName.size() - lowerTable.size(), lowerTable.size(), lowerTable) == 0;
  if (!IndexNamesPerTable() && !endsWithTable) result += "_" + FTableInfo->TableName;
  // Spaces are removed and the name is cut before dots become underscores.
  result = CutToLength(RemoveAll(result, " "), GetMaxFieldNameLength());
  return rtl::StringReplace(result, ".", "_");
}

void TTableCreator::BuildIndexSql() {
  FIndexSql.Clear();
  rtl::StringList usedNames;
  // Default-seeded, so the same description always gets the same suffixes.
  std::minstd_rand random;
  for (int i = 0; i < FTableInfo->IndexColumns.Count(); ++i) {
    const std::string indexName = NameOfLine(FTableInfo->IndexColumns[i]);
    const rtl::StringList columns = IndexColumnList(*FTableInfo, i);
    const bool unique = ValueOfName(FTableInfo->IndexKinds, indexName) == kUniqueKind;
    if (SkipsKeyIndex(columns, unique)) continue;

    std::string name = MakeIndexName(indexName);
    // Example: a second "ix_Orders" with start 42 becomes "ix_Ord_42". Below 100, suffixes wrap
    // modulo 100; after that they are 100, 101 and so on.
    if (name.size() > kIndexNameCompareLength && usedNames.IndexOf(name) >= 0) {
      const std::string stem = DropRight(name, static_cast<int>(kIndexNameCompareLength));
      const int start = static_cast<int>(random() % kIndexSuffixRange);
      // Every number below the range is tried once before larger ones, so the search ends.
      for (int k = 0; usedNames.IndexOf(name) >= 0; ++k) {
        name = stem + "_" + rtl::IntToStr(k < kIndexSuffixRange ? (start + k) % kIndexSuffixRange : k);
      }
    }
    usedNames.Add(name);

    // The index uses the created column names, not the ones from the description.
    FIndexSql.Add("create " + std::string(unique ? "unique " : "") + "index " + Quote(name) + " on " +
                  GetQualifiedTableName() + " (" + QuoteList(CreatedColumnNames(columns)) + ")");
  }
}

// ---- execution ----

bool TTableCreator::RunStatement(const std::string& sql) {
  if (FSqlExecutor == nullptr) throw rtl::EUsageError("TTableCreator", "no SQL executor set");
  return FSqlExecutor->Execute(sql);
}

bool TTableCreator::CreateTableAndIndexes(TTableInfo* tableInfo) {
  SetTableInfo(tableInfo);
  GenerateSql();
  BeforeExecute();
  const bool created = RunStatement(FSql);
  // Indexes run only when the table statement reports success; BeforeExecute and AfterExecute wrap
  // both.
  if (created) ExecuteIndexSql();
  AfterExecute();
  return created;
}

bool TTableCreator::CreateTable(TTableInfo* tableInfo) {
  SetTableInfo(tableInfo);
  GenerateSql();
  // FIndexSql is generated but not run here.
  return ExecuteSql(FSql);
}

void TTableCreator::ExecuteIndexSql() {
  for (const auto& statement : FIndexSql) {
    try {
      // A failing index is logged and the rest still run. Only rtl::Exception is caught, and a
      // false return is not logged.
      RunStatement(statement);
    } catch (const rtl::Exception& e) {
      TLog::GetDefaultLogger().Info("TTableCreator.ExecuteIndexSql: " + statement + " failed: " + e.Message());
    }
  }
}

bool TTableCreator::ExecuteSql(const std::string& sql) {
  BeforeExecute();
  const bool success = RunStatement(sql);
  AfterExecute();
  return success;
}

std::string TTableCreator::GetSql() const {
  std::string result = FSql;
  // An empty FSql yields just ";". Each index statement is appended on its own line with a
  // terminating ";".
  if (result.empty() || result.back() != ';') result += ';';
  if (FIndexSql.Empty()) return result;
  for (const auto& statement : FIndexSql) result += rtl::CRLF + statement + ";";
  return result;
}

// ---- names ----

std::string TTableCreator::CleanName(std::string_view name, bool simplifyDots, int maxLength) const {
  // Order matters: SimplifyDottedName must run before "." is replaced as a separator. Example:
  // "Order (Total).Amount" loses its parentheses, then spaces and dots become "_", giving
  // "Order_Total_Amount".
  std::string result = rtl::Trim(name);
  for (const auto& item : FDroppedChars) result = RemoveAll(result, item);
  for (const auto& item : FForbiddenChars) result = RemoveAll(result, item);
  if (simplifyDots) result = SimplifyDottedName(result);
  for (const auto& item : FSeparatorChars) result = rtl::StringReplace(result, item, "_");
  for (const auto& item : FWideSeparatorChars) result = rtl::StringReplace(result, item, "_");
  if (!AllowsSupplementaryChars())
    for (const auto& item : SupplementaryChars(result)) result = rtl::StringReplace(result, item, "_");
  // The cut counts characters and happens before FormatName is applied.
  return FormatName(CutToLength(result, maxLength));
}

std::string TTableCreator::CleanTableName(std::string_view name) const {
  return CleanName(name, false, GetMaxTableNameLength());
}

std::string TTableCreator::CleanFieldName(std::string_view name) const {
  return CleanName(name, true, GetMaxFieldNameLength());
}

std::string TTableCreator::FindForbiddenChars(std::string_view name) const {
  std::string found;
  // Each forbidden or separator item found is listed once, followed by a space; dropped characters
  // are not reported.
  for (const auto* list : {&FForbiddenChars, &FSeparatorChars}) {
    for (const auto& item : *list) {
      if (ContainsString(name, item)) found += item + " ";
    }
  }
  if (!AllowsSupplementaryChars())
    for (const auto& item : SupplementaryChars(name)) found += item + " ";
  return found;
}

std::string TTableCreator::CheckName(std::string_view name, std::string_view label, int maxLength) const {
  // Length is counted in characters and checked first, so only one problem is ever returned.
  if (CharCount(name) > maxLength) return std::string(label) + " length can not > " + rtl::IntToStr(maxLength) + ".";
  const std::string found = FindForbiddenChars(name);
  if (found.empty()) return {};
  return std::string(label) + " can not contain char \" " + found + " \".";
}

std::string TTableCreator::CheckTableName(std::string_view name) const {
  return CheckName(name, "Table Name", GetMaxTableNameLength());
}

std::string TTableCreator::CheckFieldName(std::string_view name) const {
  return CheckName(name, "Field Name", GetMaxFieldNameLength());
}

std::string TTableCreator::CheckIndexName(std::string_view name) const {
  return CheckName(name, "Index Name", GetMaxFieldNameLength());
}

// Parts come from the original name, while each rule edits result. When a part equals the next
// part plus "s", result keeps only the text after that part and its dot. When the text after a
// part's dash begins the next part, the first occurrence of that part is replaced by its text
// before the dash.
std::string TTableCreator::SimplifyDottedName(std::string_view name) {
  rtl::StringList parts;
  SplitString(name, '.', parts);
  std::string result(name);
  for (int i = 0; i + 1 < parts.Count(); ++i) {
    const std::string& a = parts[i];
    const std::string& b = parts[i + 1];
    if (a == b + "s") {
      result = TextAfter(result, a + ".");
      continue;
    }
    const std::string afterDash = TextAfter(a, "-");
    if (!afterDash.empty() && b.compare(0, afterDash.size(), afterDash) == 0) {
      result = rtl::StringReplace(result, a, TextBefore(a, "-"), rtl::ReplaceMode::First);
    }
  }
  return result;
}
