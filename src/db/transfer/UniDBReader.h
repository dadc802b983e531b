#pragma once

#include "db/transfer/DBReader.h"
#include "platform/dac/FieldType.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dac {
class Connection;
class Query;
class Script;
} // namespace dac

namespace rtl {
class EDatabaseError;
} // namespace rtl

class TDBHelper;

/// Whether date and time fields are read in the standard forms (true in this product); set
/// once by the application object.
extern bool UseStandardDateTimeFormat;

/// The row reader of a database source. It streams the source statement forward only in
/// blocks of the fetch size, counts its records through the driver or a count query of its
/// own, opens limited previews of table sources and gives every value as text: binary as
/// upper-case hex, dates in the standard forms, everything else byte for byte. A source text
/// that does not start with "select" runs as a script whose last result is read.
class TUniDBReader : public TDBReader {
public:
  TUniDBReader();
  ~TUniDBReader() override;

  void Open() override;
  void Close() override;
  /// A table source opens a preview of its first rowLimit rows: the reader's statement is
  /// replaced by the limited one for good. A query source opens its query unchanged.
  void OpenFirst(std::int64_t rowLimit) override;
  void GotoIndex(std::int64_t index) override;
  bool HasNext() override;
  void Next() override;
  std::string GetFieldName(int column) const override;
  std::string GetValue(int column) override;
  std::string FilteredValue(int column) override;
  bool IsNullValue(int column) override;
  /// Refuses values outside 1..65535 with "FetchRows must be 1..65535".
  void SetFetchRows(int rows) override;
  int GetFetchRows() const override;

  /// The record count from the driver when the dialect allows it, else from a count query,
  /// else -1.
  virtual void ReadRecordCount();
  /// Binds the reader to a connection (not owned; it must outlive the reader's use of it).
  virtual void SetConnection(dac::Connection& connection);

private:
  void LogDebug(const std::string& text) const;
  void TryOpenQuery();
  /// Opens FQuery; when the driver's count of it fails, opens it without a count (-1).
  void OpenCounting();
  /// Logs a failed statement of the script; the script then stops with the error.
  void ScriptError(const std::string& statement, const rtl::EDatabaseError& error);
  /// Field names, record count and the first record once the query is open.
  void AfterQueryOpen();
  /// Asks the dialect whether the driver may count sql; when not, counts by a count query.
  void PrepareRecordCount(const std::string& sql);
  /// The count of "select count(1) from (sql) a", or -1 when it fails.
  std::int64_t QueryCountStatement(const std::string& sql) const;
  /// How a field's values become text, by the field's type.
  enum class TFieldForm { Stored, Hex, Date };
  static TFieldForm FieldFormOf(dac::FieldType type);
  void LoadCurrentRecord();
  /// The text of the current record's value in column, written into out; true when it is NULL.
  bool FieldText(std::size_t column, std::string& out) const;
  /// Raises when the statement still is the one a preview put in place: opening it again
  /// would silently read only the preview rows.
  void RequireNoPreviewStatement(const char* operation) const;

  std::vector<std::string> FValues;
  /// Per column of the current record: the field is NULL (its text is then "").
  std::vector<char> FNulls;
  /// The form of every field of the open result, read once when it opens.
  std::vector<TFieldForm> FFieldForms;
  std::unique_ptr<dac::Query> FQuery;
  /// Runs source texts that are not a plain select; its last result lands in FQuery.
  std::unique_ptr<dac::Script> FScript;
  std::unique_ptr<TDBHelper> FDBHelper;
  dac::Connection* FConnection = nullptr;
  /// Date fields of a SQLite source keep the text they were stored as.
  bool FKeepStoredDates = false;
  /// Whether the driver counts the records of the open statement; when not, the count query
  /// ran before the statement opened (a MySQL connection streams one result at a time).
  bool FDriverCounts = true;
  std::int64_t FCountBeforeOpen = -1;
  std::string FPreviewSql;
};
