#pragma once

#include "base/DBSettings.h"
#include "db/dialects/TableTransactions.h"
#include "db/sql/SqlLiteralTemplate.h"
#include "db/sql/ValueConverter.h"
#include "formats/LoadType.h"
#include "formats/NumberFormatParser.h"
#include "formats/SampleTypes.h"
#include "platform/dac/FieldType.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/StringList.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TDBHelper;
struct TStagedUpdateSql;
class TTableStruct;

namespace dac {
class Connection;
} // namespace dac

/// Turns a destination table structure into the SQL of a run: the parameterised insert,
/// update or insert-or-update statement of the load type, the statements that empty the
/// table, the parameter name and placeholder expression of every column, and the SQL literal
/// of a value for script output. Prepare also makes the value converter of every field, which
/// the write strategies convert their values through; the value methods here are entry points
/// over the same converters. The structure is not owned and must outlive the builder's use of it.
class TSqlCreator {
public:
  /// Number literals take the settings' decimal separator.
  explicit TSqlCreator(const TDBImportSettings& settings = {});
  virtual ~TSqlCreator();
  TSqlCreator(const TSqlCreator&) = delete;
  TSqlCreator& operator=(const TSqlCreator&) = delete;

  /// Keeps the structure and takes the dialect of its kind.
  void SetTableStruct(TTableStruct& tableStruct);
  /// The session the statements run on (not owned): literals are spelled as it reads them.
  /// Without one, literals are spelled for the kind's default settings (script files).
  void SetConnection(dac::Connection& connection);

  const std::string& GetParamName(int i) const;
  /// ftUnknown when the field has no type.
  dac::FieldType GetFieldType(int i) const;
  /// The column type text of field i; empty when it has none.
  std::string GetColumnDBType(int i) const;
  TLoadType GetLoadType() const;
  /// The update key is unique in the table.
  bool UpdateKeyUnique() const;
  /// The table's quoted name with its schema; raw names are quoted whole, as they are.
  std::string GetQualifiedTableName() const;
  /// The writes of rows with different update keys never clash (TTableStruct::UpdatesCommute).
  bool UpdatesCommute() const;
  /// Whether rows of different update keys may be written over several sessions at once, and what
  /// each session runs first (see TDBHelper::KeyLaneSessionSql; asks the server); nothing for raw
  /// names.
  std::optional<std::string> KeyLaneSessionSql(dac::Connection& connection) const;
  /// Whether the table keeps transactions and has triggers (asks the server); nothing for raw
  /// names, or where the dialect cannot tell.
  std::optional<TTableTransactions> TableKeepsTransactions(dac::Connection& connection) const;
  /// Some column has a binary large-object type; set by ClassifyColumns.
  bool HasBlobColumns() const { return FHasBlobColumns; }
  bool IsDateColumn(std::string_view column) const { return FDateColumns.IndexOf(column) >= 0; }
  bool IsNumberColumn(std::string_view column) const { return FNumberColumns.IndexOf(column) >= 0; }
  bool IsLobColumn(std::string_view column) const { return FLobColumns.IndexOf(column) >= 0; }

  std::string GetTruncateSql() const;
  std::string GetDeleteSql() const;
  /// "select count(*) from " + the qualified table name.
  std::string GetCountSql() const;
  /// The dialect's statements that mark a point in the open transaction and go back to it.
  std::string GetSavepointSql(std::string_view name) const;
  std::string GetRollbackToSavepointSql(std::string_view name) const;
  /// The statement of the load type: update, upsert, or insert for any other load type.
  std::string BuildSql();
  std::string GetInsertSql() const;
  /// The insert statement with plain placeholders (no date conversion around them), except
  /// for SQL Server, which keeps the column expressions.
  std::string GetPlainInsertSql();
  /// Raises when no field is the update key: an update without a where part would change
  /// every row of the table.
  std::string GetUpdateSql() const;
  std::string GetUpsertSql() const;
  /// The field the update key names; nothing when no field, or more than one, does.
  std::optional<int> GetUpdateKeyField() const;
  /// The statements of updates through the session's temporary table staging (a plain name,
  /// placed in the table's schema), with the values of the update statement; nothing unless the
  /// load type is Update by a unique key whose updates commute and the kind can stage updates.
  std::optional<TStagedUpdateSql> GetStagedUpdateSql(std::string_view staging);

  /// Rebuilds parameter names, column classes, value converters and expressions from the structure.
  void Prepare();
  void BuildParamNames();
  void ClassifyColumns();
  void BuildParamExpressions();
  std::string GetColumnParamExpression(int i) const;
  std::string GetDateParamExpression(int i) const;

  /// The value converter of field i, made by the last Prepare.
  TValueConverter& GetConverter(int i) { return FConverters.at(static_cast<std::size_t>(i)); }
  const TValueConverter& GetConverter(int i) const { return FConverters.at(static_cast<std::size_t>(i)); }

  /// The structure's NULLIF value of column equals value, letter case ignored.
  bool IsNullIfValue(std::string_view column, std::string_view value) const;
  /// The texts that stand for no date.
  static bool IsNullDate(std::string_view value);
  /// The text that the destination's string-to-date conversion accepts.
  std::string ConvertDateValue(std::string_view column, std::string_view value) const;
  /// The value as a date-time; a column without a date format learns the value's format first.
  rtl::TDateTime ParseDateValue(int i, std::string_view value);
  /// The number text for target "DB" (bound parameters) or "SQL" (literals); the column's number
  /// format is decided by the first value that reaches it after Prepare.
  std::string ParseNumber(int i, std::string_view value, std::string_view target);

  /// Date formats and float columns of every field from samples, for script output.
  void ReadSourceSample(const TSampleRows& samples);
  /// The number columns of the source, for a structure without field types.
  void InitBySourceTableStruct(const TTableStruct& source);
  /// statement with the placeholder of field i filled with the SQL literal of value. Filling
  /// the fields of one statement one after the other never touches a literal already in.
  virtual std::string ReplaceParamWithValue(const std::string& statement, int i, std::string_view value);
  /// Whether field i's statements read its values through an expression of the column's date
  /// format, such as str_to_date, rather than as the destination reads a date by itself.
  bool HasDateExpression(int i) const;
  /// The date value of field i, read with the column's date format, as the destination reads a
  /// date by itself: "yyyy-mm-dd" for a date column, "hh:nn:ss" for a time column, both for a
  /// date-time, with ".zzz" when there are milliseconds. For fields with a date expression, where
  /// no statement reads the value (a bulk load); raises EConvertError for a value not in the format.
  std::string DateTimeText(int i, std::string_view value) const;
  /// statement with the expression of field i replaced by the NULL literal, whatever the
  /// field's type: the value is NULL, which no text stands for in a text column.
  std::string ReplaceParamWithNull(const std::string& statement, int i);
  /// statement with the placeholder of every field i filled with literals[i], inside the field's
  /// expression, as a bound value would stand there.
  const std::string& FillParamsWithLiterals(const std::string& statement, const std::vector<std::string>& literals);
  /// The same text appended to out, without a copy of its own.
  void AppendParamsWithLiterals(const std::string& statement, const std::vector<std::string>& literals,
                                std::string& out);

private:
  /// The table named in the structure's schema, quoted as the structure's names are.
  std::string QualifiedName(std::string_view table) const;
  /// The field is the update key, letter case ignored.
  bool IsUpdateKeyField(int i) const;
  /// A field name, and every field name joined by ",", quoted as the structure's names are.
  std::string QuoteFieldName(int i) const;
  std::string QuoteFieldNames() const;
  /// The dialect; raises for a structure of a kind without one, or before SetTableStruct.
  const TDBHelper& Helper() const;
  const std::string& FieldName(int i) const;
  int FieldCount() const;
  /// The converter of the field named column, or one read from the structure for a name that
  /// is no prepared field.
  TValueConverter ConverterOf(std::string_view column) const;
  void BuildConverters();
  /// Drops every "'&" to "&" for kinds other than MySQL and SQLite, where it would lose a
  /// quote character of the value.
  std::string ApplyAmpersandRule(std::string_view value) const;
  std::string QuotedStringLiteral(std::string_view value) const;
  std::string NumberLiteral(int i, std::string_view value);
  std::string BooleanLiteral(int i, std::string_view value);
  /// The template that holds statement, or one started anew on it.
  TSqlLiteralTemplate& LiteralTemplateFor(const std::string& statement);
  /// The tokens of every field that ReplaceParamWithValue fills; kept by Prepare.
  void BuildLiteralTokens();

  bool FHasBlobColumns = false;
  rtl::StringList FParamNames;
  rtl::StringList FDateColumns;
  rtl::StringList FNumberColumns;
  rtl::StringList FLobColumns;
  rtl::StringList FParamExpressions;
  std::unique_ptr<TNumberFormatParser> FNumberParser;
  std::vector<TValueConverter> FConverters;
  rtl::StringList FSourceNumberColumns;
  TTableStruct* FTableStruct = nullptr;
  dac::Connection* FConnection = nullptr;
  std::unique_ptr<TDBHelper> FDBHelper;
  /// Statements being filled, most recent last; a writer may fill two in turn.
  std::vector<std::unique_ptr<TSqlLiteralTemplate>> FLiteralTemplates;
  std::vector<TSqlLiteralTemplate::TTokenSpec> FLiteralTokens;
};
