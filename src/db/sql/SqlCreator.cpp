/*
 * Builds insert, update, upsert and staged-update statements for one table structure, and turns
 * row values into SQL literals for statements run without parameters. SetTableStruct picks the
 * dialect helper by the structure's kind and SetConnection hands it the connection, in either
 * order. Prepare rebuilds parameter names, column classes, converters, parameter expressions and
 * literal tokens, in that order. Filling literals works on up to four cached statement templates,
 * replacing a column's tokens with its rendered value.
 */
#include "db/sql/SqlCreator.h"

#include "base/DBKind.h"
#include "base/DBSettings.h"
#include "base/DataStructUtil.h"
#include "base/FieldTypeClasses.h"
#include "base/ParamName.h"
#include "base/log/LogUtils.h"
#include "base/text/ListText.h"
#include "base/text/StringUtils.h"
#include "db/dialects/DBHelper.h"
#include "db/dialects/DBHelperFactory.h"
#include "formats/DateFormatParser.h"
#include "formats/TableStruct.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/StringReplace.h"

namespace {

// The prefix of every parameter placeholder. Placeholders built with it are also the tokens the
// literal templates search for.
constexpr std::string_view kParamMarker = ":";
// A date format equal to this, in any letter case, means no fixed format, so the parameter gets no
// string-to-date call.
constexpr std::string_view AutoDetect = "auto detect";
constexpr std::string_view kSqlTarget = "SQL";
constexpr std::string_view kNullLiteral = "null";
// Length limit and suffix length passed to MakeUniqueName when a parameter name clashes.
constexpr int kUniqueParamNameLength = 30;
constexpr int kUniqueParamSuffixLength = 4;
// The number of statement templates cached at once; the oldest is dropped first.
constexpr std::size_t kMaxLiteralTemplates = 4;

// Callers pass lower-cased, trimmed text, so "NULL" and " N/A " match too.
bool IsNullNumberText(std::string_view text) {
  return text == "null" || text == "n/a" || text == "na" || text == "nan" || text == "-" || text == "--";
}

std::string JoinWithComma(const std::vector<std::string>& items) {
  std::string result;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) result += ',';
    result += items[i];
  }
  return result;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t SkipDigits(std::string_view text, std::size_t pos) {
  while (pos < text.size() && IsDigit(text[pos])) ++pos;
  return pos;
}

/// A number the SQL of every kind reads as one: sign, digits with an optional fraction (or a
/// fraction alone) and an optional exponent.
bool IsNumericLiteral(std::string_view text) {
  // Accepts "12", "-.5", "3." and "1e-3". Refuses ".", "e5" and "1e", where the mantissa or
  // exponent has no digit, and anything with trailing characters.
  std::size_t pos = 0;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
  const std::size_t intStart = pos;
  pos = SkipDigits(text, pos);
  bool digits = pos > intStart;
  if (pos < text.size() && text[pos] == '.') {
    const std::size_t fracStart = ++pos;
    pos = SkipDigits(text, pos);
    digits = digits || pos > fracStart;
  }
  if (!digits) return false;
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    ++pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    const std::size_t expStart = pos;
    pos = SkipDigits(text, pos);
    if (pos == expStart) return false;
  }
  return pos == text.size();
}

} // namespace

// The number parser is built from the default decimal separator and the one in the settings, and
// lives as long as the creator.
TSqlCreator::TSqlCreator(const TDBImportSettings& settings)
    : FNumberParser(std::make_unique<TNumberFormatParser>(GetDefaultDecimalSeparator(), settings.DecimalSeparator)) {}

TSqlCreator::~TSqlCreator() = default;

void TSqlCreator::SetTableStruct(TTableStruct& tableStruct) {
  // A pointer is kept, so the structure must outlive the creator's use of it.
  FTableStruct = &tableStruct;
  FDBHelper = CreateDBHelper(tableStruct.DBType());
  // The helper is recreated for the structure's kind and gets a connection that was set earlier.
  if (FDBHelper && FConnection) FDBHelper->SetConnection(*FConnection);
}

void TSqlCreator::SetConnection(dac::Connection& connection) {
  FConnection = &connection;
  // A connection set after the structure reaches the existing helper; a later SetTableStruct hands
  // it to the new helper.
  if (FDBHelper) FDBHelper->SetConnection(connection);
}

const TDBHelper& TSqlCreator::Helper() const {
  // Methods needing the dialect go through here. A missing structure raises a usage error and a
  // kind without a dialect raises an internal error, instead of dereferencing null.
  if (!FTableStruct) throw rtl::EUsageError("TSqlCreator", "no table structure");
  if (!FDBHelper)
    throw rtl::EInternalError("TSqlCreator: no SQL dialect for the kind \"" + FTableStruct->DBType() + "\"");
  return *FDBHelper;
}

const std::string& TSqlCreator::FieldName(int i) const { return FTableStruct->FieldNames[i]; }

int TSqlCreator::FieldCount() const { return FTableStruct->FieldNames.Count(); }

const std::string& TSqlCreator::GetParamName(int i) const { return FParamNames[i]; }

dac::FieldType TSqlCreator::GetFieldType(int i) const {
  // A field without a recorded type reads as ftUnknown.
  return FTableStruct->FieldTypes.TryGetType(FieldName(i)).value_or(dac::FieldType::ftUnknown);
}

// The destination's column type text, looked up by field name. An empty type makes the parameter
// expression a bare placeholder.
std::string TSqlCreator::GetColumnDBType(int i) const { return ValueOfName(FTableStruct->FieldDBTypes, FieldName(i)); }

TLoadType TSqlCreator::GetLoadType() const { return FTableStruct->LoadType; }

bool TSqlCreator::UpdateKeyUnique() const { return FTableStruct->UpdateKeyUnique; }

std::string TSqlCreator::GetQualifiedTableName() const { return QualifiedName(FTableStruct->TableName); }

bool TSqlCreator::UpdatesCommute() const { return FTableStruct->UpdatesCommute; }

std::optional<std::string> TSqlCreator::KeyLaneSessionSql(dac::Connection& connection) const {
  const std::optional<int> key = GetUpdateKeyField();
  // No session SQL for raw names, or unless exactly one field matches the update key.
  if (FTableStruct->RawNames || !key) return std::nullopt;
  return Helper().KeyLaneSessionSql(connection, FTableStruct->Schema, FTableStruct->TableName, FieldName(*key));
}

std::optional<TTableTransactions> TSqlCreator::TableKeepsTransactions(dac::Connection& connection) const {
  if (FTableStruct->RawNames) return std::nullopt;
  return Helper().KeepsTransactions(connection, FTableStruct->Schema, FTableStruct->TableName);
}

std::string TSqlCreator::QualifiedName(std::string_view table) const {
  // Raw names are quoted as they stand, others through the dialect's ordinary quoting; the
  // field-name quoting below follows the same rule.
  if (FTableStruct->RawNames) return Helper().GetRawQualifiedTableName(FTableStruct->Schema, table);
  return Helper().GetQualifiedTableName(FTableStruct->Schema, table);
}

std::string TSqlCreator::QuoteFieldName(int i) const {
  return FTableStruct->RawNames ? Helper().QuoteRawName(FieldName(i)) : Helper().QuoteName(FieldName(i));
}

std::string TSqlCreator::QuoteFieldNames() const {
  return FTableStruct->RawNames ? Helper().QuoteRawNames(FTableStruct->FieldNames)
                                : Helper().QuoteNames(FTableStruct->FieldNames);
}

std::string TSqlCreator::GetTruncateSql() const { return "truncate table " + GetQualifiedTableName(); }

std::string TSqlCreator::GetDeleteSql() const { return "delete from " + GetQualifiedTableName(); }

std::string TSqlCreator::GetCountSql() const { return "select count(*) from " + GetQualifiedTableName(); }

std::string TSqlCreator::GetSavepointSql(std::string_view name) const { return Helper().GetSavepointSql(name); }

std::string TSqlCreator::GetRollbackToSavepointSql(std::string_view name) const {
  return Helper().GetRollbackToSavepointSql(name);
}

std::string TSqlCreator::BuildSql() {
  // Prepare runs first so each builder sees expressions for the current structure. Update and
  // Upsert get their own forms, and any other load type inserts.
  Prepare();
  if (GetLoadType() == TLoadType::Update) return GetUpdateSql();
  if (GetLoadType() == TLoadType::Upsert) return GetUpsertSql();
  return GetInsertSql();
}

std::string TSqlCreator::GetInsertSql() const {
  return "insert into " + GetQualifiedTableName() + " (" + QuoteFieldNames() + ") " + rtl::CRLF + "  values (" +
         JoinWithComma(FParamExpressions.Items()) + ") ";
}

std::string TSqlCreator::GetPlainInsertSql() {
  Prepare();
  std::vector<std::string> values;
  for (int i = 0; i < FieldCount(); ++i)
    values.push_back(FTableStruct->DBType() == DBTypeSqlServer ? FParamExpressions[i]
                                                               : std::string(kParamMarker) + FParamNames[i]);
  return "insert into " + GetQualifiedTableName() + " (" + QuoteFieldNames() + ") " + rtl::CRLF + "  values (" +
         JoinWithComma(values) + ") ";
}

bool TSqlCreator::IsUpdateKeyField(int i) const {
  // The key is matched ignoring letter case.
  return rtl::UpperCase(FieldName(i)) == rtl::UpperCase(FTableStruct->UpdateKey);
}

std::string TSqlCreator::GetUpdateSql() const {
  std::vector<std::string> assignments;
  std::string wherePart;
  for (int i = 0; i < FieldCount(); ++i) {
    const std::string assignment = QuoteFieldName(i) + "=" + FParamExpressions[i];
    // The key's assignment becomes the where clause and stays out of the set list. When several
    // fields match the key, the last one's assignment is used.
    if (IsUpdateKeyField(i))
      wherePart = "where " + assignment + " ";
    else
      assignments.push_back(assignment);
  }
  if (wherePart.empty())
    throw rtl::EUserError("TSqlCreator.GetUpdateSql: the update key \"" + FTableStruct->UpdateKey +
                          "\" is none of the fields, and an update without it would change every row");
  return "update " + GetQualifiedTableName() + " set " + JoinWithComma(assignments) + rtl::CRLF + wherePart;
}

// Nothing both when no field and when more than one field matches the key, so a field is returned
// only when it is unambiguous.
std::optional<int> TSqlCreator::GetUpdateKeyField() const {
  std::optional<int> field;
  for (int i = 0; i < FieldCount(); ++i) {
    if (!IsUpdateKeyField(i)) continue;
    if (field) return std::nullopt;
    field = i;
  }
  return field;
}

std::optional<TStagedUpdateSql> TSqlCreator::GetStagedUpdateSql(std::string_view staging) {
  // A staged update needs an update load whose key is unique and whose updates commute. Otherwise
  // there is no staged form.
  if (GetLoadType() != TLoadType::Update || !FTableStruct->UpdateKeyUnique || !FTableStruct->UpdatesCommute)
    return std::nullopt;
  const std::optional<int> key = GetUpdateKeyField();
  if (!key) return std::nullopt;
  // Prepare comes after the checks, so a refused case leaves the prepared state untouched.
  Prepare();
  std::vector<std::string> columns;
  for (int i = 0; i < FieldCount(); ++i) columns.push_back(QuoteFieldName(i));
  // The staging table is qualified by the same schema and raw-name rule as the target.
  return Helper().GetStagedUpdateSql(QualifiedName(staging), GetQualifiedTableName(), columns, FParamExpressions,
                                     static_cast<std::size_t>(*key));
}

std::string TSqlCreator::GetUpsertSql() const {
  return Helper().GetUpsertSql(FTableStruct->Schema, FTableStruct->TableName, FTableStruct->UpdateKey,
                               FTableStruct->FieldNames, FParamExpressions);
}

void TSqlCreator::Prepare() {
  FTableStruct->DateFormatParser().ClearLocaleCaches();
  // Parameter expressions read the parameter names and the date and LOB classes, and literal
  // tokens read both the names and the date expressions. The steps must therefore run in this
  // order.
  BuildParamNames();
  ClassifyColumns();
  BuildConverters();
  BuildParamExpressions();
  BuildLiteralTokens();
}

void TSqlCreator::BuildConverters() {
  FConverters.clear();
  FConverters.reserve(static_cast<std::size_t>(FieldCount()));
  const std::string tableName = GetQualifiedTableName();
  // One converter per field, in field order, so FConverters[i] belongs to field i.
  for (int i = 0; i < FieldCount(); ++i)
    FConverters.emplace_back(*FTableStruct, *FNumberParser, tableName, FieldName(i), GetFieldType(i));
}

TValueConverter TSqlCreator::ConverterOf(std::string_view column) const {
  const int i = FTableStruct->FieldNames.IndexOf(column);
  // A name that IndexOf does not find, or one past the converters built so far, gets a fresh
  // converter of unknown type.
  if (i >= 0 && static_cast<std::size_t>(i) < FConverters.size()) return FConverters[static_cast<std::size_t>(i)];
  return TValueConverter(*FTableStruct, *FNumberParser, GetQualifiedTableName(), column, dac::FieldType::ftUnknown);
}

void TSqlCreator::BuildParamNames() {
  FParamNames.Clear();
  for (int i = 0; i < FieldCount(); ++i) {
    std::string name = MakeParamName(FieldName(i));
    // On a clash, MakeUniqueName is applied until the name is new, so each parameter name is
    // distinct and FParamNames[i] belongs to field i.
    while (FParamNames.IndexOf(name) >= 0)
      name = MakeUniqueName(name, kUniqueParamNameLength, kUniqueParamSuffixLength);
    FParamNames.Add(std::move(name));
  }
}

void TSqlCreator::ClassifyColumns() {
  FDateColumns.Clear();
  FNumberColumns.Clear();
  FLobColumns.Clear();
  FHasBlobColumns = false;
  // With no field types known, dates come from the date format names. Numbers come from the source
  // structure's number columns, or from the float fields when no source was given.
  if (FTableStruct->FieldTypes.Empty()) {
    for (int i = 0; i < FTableStruct->DateFormats.Count(); ++i) FDateColumns.Add(FTableStruct->DateFormats.Names(i));
    FNumberColumns = FSourceNumberColumns.Empty() ? FTableStruct->FloatFields : FSourceNumberColumns;
    return;
  }
  for (int i = 0; i < FieldCount(); ++i) {
    const dac::FieldType type = GetFieldType(i);
    // Otherwise each field is classed by type: date before number before LOB.
    if (IsDateTimeFieldType(type)) {
      FDateColumns.Add(FieldName(i));
    } else if (IsNumberFieldType(type)) {
      FNumberColumns.Add(FieldName(i));
    } else if (IsLobFieldType(type)) {
      FLobColumns.Add(FieldName(i));
      if (IsBlobFieldType(type)) FHasBlobColumns = true;
    }
  }
}

void TSqlCreator::BuildParamExpressions() {
  FParamExpressions.Clear();
  for (int i = 0; i < FieldCount(); ++i) FParamExpressions.Add(GetColumnParamExpression(i));
}

std::string TSqlCreator::GetColumnParamExpression(int i) const {
  const std::string& param = FParamNames[i];
  const std::string columnType = GetColumnDBType(i);
  // LOB columns use the dialect's LOB expression, dates go to the date handling, and the rest use
  // the typed expression. A column without a known type, unless it is a date, is a bare
  // placeholder.
  if (IsLobColumn(FieldName(i)))
    return columnType.empty() ? std::string(kParamMarker) + param : Helper().GetLobParamExpression(param, columnType);
  if (IsDateColumn(FieldName(i))) return GetDateParamExpression(i);
  return columnType.empty() ? std::string(kParamMarker) + param : Helper().GetParamExpression(param, columnType);
}

std::string TSqlCreator::GetDateParamExpression(int i) const {
  const std::string& param = FParamNames[i];
  // A dialect needing a string-to-date function wraps the parameter when the column's format is
  // set and is not auto detect.
  if (Helper().NeedStringToDateFunction()) {
    // With no field types at all, a date column is taken as date-time.
    const dac::FieldType type = FTableStruct->FieldTypes.Empty() ? dac::FieldType::ftDateTime : GetFieldType(i);
    const std::string format =
        FTableStruct->DateFormatParser().GetSqlDateFormat(FTableStruct->DateFormats.Values(FieldName(i)), type);
    if (!rtl::Trim(format).empty() && rtl::LowerCase(format) != AutoDetect) {
      // A format holding the placeholder is used as the whole expression, with its first
      // placeholder replaced by the parameter.
      if (ContainsString(format, kSqlDateParamPlaceholder))
        return rtl::StringReplace(format, kSqlDateParamPlaceholder, std::string(kParamMarker) + param,
                                  rtl::ReplaceMode::First);
      // The format is the user's text: escaped, it can never end the literal early.
      return Helper().GetStringToDateFunction(type) + "(" + std::string(kParamMarker) + param + ",'" +
             Helper().EscapeStringLiteral(format) + "')";
    }
  }
  // Otherwise the date column is handled like any other typed column.
  const std::string columnType = GetColumnDBType(i);
  return columnType.empty() ? std::string(kParamMarker) + param : Helper().GetParamExpression(param, columnType);
}

bool TSqlCreator::IsNullIfValue(std::string_view column, std::string_view value) const {
  return ConverterOf(column).IsNullIfValue(value);
}

bool TSqlCreator::IsNullDate(std::string_view value) { return TValueConverter::IsNullDate(value); }

std::string TSqlCreator::ConvertDateValue(std::string_view column, std::string_view value) const {
  return ConverterOf(column).ConvertDate(value);
}

rtl::TDateTime TSqlCreator::ParseDateValue(int i, std::string_view value) { return GetConverter(i).ParseDate(value); }

std::string TSqlCreator::ParseNumber(int i, std::string_view value, std::string_view target) {
  return GetConverter(i).ParseNumber(value, target);
}

void TSqlCreator::ReadSourceSample(const TSampleRows& samples) {
  FTableStruct->ReadSourceSampleForToFile(samples);
  FDateColumns.Clear();
  // Date columns are taken afresh from the structure's date format names, as ClassifyColumns does
  // when field types are unknown.
  for (int i = 0; i < FTableStruct->DateFormats.Count(); ++i) FDateColumns.Add(FTableStruct->DateFormats.Names(i));
}

void TSqlCreator::InitBySourceTableStruct(const TTableStruct& source) {
  FSourceNumberColumns.Clear();
  // Kept for ClassifyColumns, which prefers these over the float fields when the destination has
  // no field types.
  for (const std::string& name : source.FieldNames)
    if (IsNumberFieldType(source.FieldTypes.GetType(name))) FSourceNumberColumns.Add(name);
}

std::string TSqlCreator::ApplyAmpersandRule(std::string_view value) const {
  const std::string& kind = FTableStruct->DBType();
  if (kind == DBTypeMysql || kind == DBTypeSqlite) return std::string(value);
  return rtl::StringReplace(value, "'&", "&");
}

std::string TSqlCreator::QuotedStringLiteral(std::string_view value) const {
  return "'" + Helper().EscapeStringLiteral(value) + "'";
}

std::string TSqlCreator::BooleanLiteral(int i, std::string_view value) {
  // An empty value is null. Otherwise the value is parsed as a number: kinds whose name contains
  // "postgres" get True or False, and others get the integer, so "1" gives True or 1.
  if (value.empty()) return std::string(kNullLiteral);
  const std::string number = ParseNumber(i, value, kSqlTarget);
  if (!ContainsString(rtl::LowerCase(FTableStruct->DBType()), "postgres")) return rtl::IntToStr(rtl::StrToInt(number));
  return rtl::StrToBool(number) ? "True" : "False";
}

std::string TSqlCreator::NumberLiteral(int i, std::string_view value) {
  // Line breaks and the ampersand rule are applied first.
  std::string number = ReplaceLineBreaks(ApplyAmpersandRule(value));
  const std::string lower = rtl::LowerCase(rtl::Trim(number));
  // Blank or null-like text gives null.
  if (lower.empty() || IsNullNumberText(lower)) return std::string(kNullLiteral);
  // Text holding "(" is cut by TextBetween on its lower-cased form before parsing.
  if (ContainsString(lower, "(")) number = TextBetween(lower, "(", ")");
  const std::string rendered = ParseNumber(i, number, kSqlTarget);
  // A rendering that is no number would otherwise be spliced into the statement as SQL.
  return IsNumericLiteral(rendered) ? rendered : QuotedStringLiteral(value);
}

std::string TSqlCreator::ReplaceParamWithNull(const std::string& statement, int i) {
  TSqlLiteralTemplate& literalTemplate = LiteralTemplateFor(statement);
  // Filled as a whole expression, so a conversion call around the placeholder is replaced too, as
  // for null dates in ReplaceParamWithValue.
  literalTemplate.Fill(i, kNullLiteral, true);
  return literalTemplate.Render();
}

const std::string& TSqlCreator::FillParamsWithLiterals(const std::string& statement,
                                                       const std::vector<std::string>& literals) {
  TSqlLiteralTemplate& literalTemplate = LiteralTemplateFor(statement);
  // Literals fill by position, each only at its placeholder, never as a whole expression.
  for (std::size_t i = 0; i < literals.size(); ++i) literalTemplate.Fill(static_cast<int>(i), literals[i], false);
  return literalTemplate.Render();
}

void TSqlCreator::AppendParamsWithLiterals(const std::string& statement, const std::vector<std::string>& literals,
                                           std::string& out) {
  LiteralTemplateFor(statement).AppendFilled(literals, out);
}

std::string TSqlCreator::ReplaceParamWithValue(const std::string& statement, int i, std::string_view value) {
  const TValueConverter& converter = GetConverter(i);
  const std::string& column = converter.Name();
  // A value equal to the column's NULLIF value becomes null before any class-specific rendering.
  const std::string_view v = converter.IsNullIfValue(value) ? kNullLiteral : value;
  std::string literal;
  bool wholeExpression = false;
  if (IsDateColumn(column)) {
    const std::string date = ReplaceLineBreaks(ApplyAmpersandRule(v));
    const std::string lower = rtl::LowerCase(rtl::Trim(date));
    // Null dates and the current-date function replace the whole expression, so no conversion call
    // wraps them. The function is written as the lower-cased input, matched ignoring case.
    if (IsNullDate(lower)) {
      literal = kNullLiteral;
      wholeExpression = true;
    } else if (lower == rtl::LowerCase(Helper().GetCurrentDateFunction())) {
      literal = lower;
      wholeExpression = true;
    } else {
      // Any other date is converted to the destination's date text and quoted.
      literal = QuotedStringLiteral(converter.ConvertDate(date));
    }
  } else if (converter.FieldType() == dac::FieldType::ftBoolean) {
    literal = BooleanLiteral(i, value);
  } else if (IsNumberColumn(column)) {
    // A NULLIF match already turned v into "null", which stays null instead of being parsed.
    literal = v == kNullLiteral ? std::string(kNullLiteral) : NumberLiteral(i, v);
  } else {
    // A text column stores "null" and its likes as data; only the column's NULLIF value is NULL.
    literal =
        converter.IsNullIfValue(value) ? std::string(kNullLiteral) : QuotedStringLiteral(ApplyAmpersandRule(value));
  }
  TSqlLiteralTemplate& literalTemplate = LiteralTemplateFor(statement);
  literalTemplate.Fill(i, literal, wholeExpression);
  return literalTemplate.Render();
}

bool TSqlCreator::HasDateExpression(int i) const {
  // True only for a date column whose expression wraps the placeholder and whose format resolves
  // once for all records to a non-empty text.
  if (!IsDateColumn(FieldName(i)) || GetDateParamExpression(i) == std::string(kParamMarker) + FParamNames[i])
    return false;
  // Values read per record are reshaped into the destination's own date text by the converter.
  const auto conversion =
      FTableStruct->DateFormatParser().ResolveConversion(FTableStruct->DateFormats.Values(FieldName(i)));
  return !conversion.PerRecord && !conversion.Format.empty();
}

std::string TSqlCreator::DateTimeText(int i, std::string_view value) const {
  TDateFormatParser& parser = FTableStruct->DateFormatParser();
  const auto conversion = parser.ResolveConversion(FTableStruct->DateFormats.Values(FieldName(i)));
  // The value is parsed with the column's resolved format and written back: date only for ftDate,
  // time only for ftTime, both otherwise.
  const rtl::TDateTime dateTime = parser.ParseDateTime(value, conversion.Format);
  const dac::FieldType type = GetFieldType(i);
  if (type == dac::FieldType::ftDate) return rtl::FormatDateTime("yyyy-mm-dd", dateTime);
  std::string text =
      rtl::FormatDateTime(type == dac::FieldType::ftTime ? "hh:nn:ss.zzz" : "yyyy-mm-dd hh:nn:ss.zzz", dateTime);
  constexpr std::string_view kNoMilliseconds = ".000";
  // Zero milliseconds are dropped, so "12:30:00.000" becomes "12:30:00".
  if (text.ends_with(kNoMilliseconds)) text.resize(text.size() - kNoMilliseconds.size());
  return text;
}

void TSqlCreator::BuildLiteralTokens() {
  std::vector<TSqlLiteralTemplate::TTokenSpec>& tokens = FLiteralTokens;
  tokens.clear();
  for (int i = 0; i < FParamNames.Count(); ++i) {
    const std::string placeholder = std::string(kParamMarker) + FParamNames[i];
    // Every parameter gets a token for its bare placeholder. A date column whose expression wraps
    // that placeholder adds a token for the whole expression, so a literal can replace either the
    // placeholder or the conversion around it.
    tokens.push_back({i, placeholder, placeholder});
    if (IsDateColumn(FieldName(i))) {
      const std::string expression = GetDateParamExpression(i);
      if (expression != placeholder && ContainsString(expression, placeholder))
        tokens.push_back({i, placeholder, expression});
    }
  }
}

TSqlLiteralTemplate& TSqlCreator::LiteralTemplateFor(const std::string& statement) {
  // First, a template already holding this statement is reused.
  for (auto& literalTemplate : FLiteralTemplates)
    if (literalTemplate->Holds(statement)) return *literalTemplate;
  // Next, a template whose IsSplitFrom accepts the statement is restarted with the current tokens.
  for (auto& literalTemplate : FLiteralTemplates) {
    if (!literalTemplate->IsSplitFrom(statement)) continue;
    literalTemplate->Start(statement, FLiteralTokens);
    return *literalTemplate;
  }
  // Otherwise a new template is made, and the oldest is evicted once four are kept.
  if (FLiteralTemplates.size() == kMaxLiteralTemplates) FLiteralTemplates.erase(FLiteralTemplates.begin());
  FLiteralTemplates.push_back(std::make_unique<TSqlLiteralTemplate>());
  FLiteralTemplates.back()->Start(statement, FLiteralTokens);
  return *FLiteralTemplates.back();
}
