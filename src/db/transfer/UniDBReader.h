#pragma once

#include "db/transfer/DBReader.h"
#include "platform/dac/FieldType.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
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

/// The row reader of a database source. It streams the source statement forward only in
/// blocks of the fetch size, counts its records through the driver or a count query of its
/// own, opens limited previews of table sources and gives every value as text: binary as
/// upper-case hex, dates in the standard forms, everything else byte for byte. A source text
/// that does not start with "select" runs as a script whose last result is read.
///
/// With LOB options that unload to files, each non-NULL LOB value the reader hands on through
/// FilteredValue is written once to its own file (see TBlobUnloadLayout), numbered by the
/// record's 0-based position in the result, and the file's path is handed on instead; GetValue
/// keeps the value. A file is never replaced: one already holding the same bytes is kept, any
/// other fails that value with an error naming it.
///
/// The query stays on the record Next made current until the reader moves again, so stored
/// values are handed out in place, without a copy; only hex and date texts are made per record.
class TUniDBReader : public TDBReader {
public:
  TUniDBReader();
  ~TUniDBReader() override;

  void Open() override;
  void Close() override;
  /// Where the connection can count beside the open result, the count is taken on the first
  /// ask, so a caller that never asks does not pay a pass over the source. Asked before the
  /// first Next while the first record holds a large value, the statement runs again after the
  /// count, so the two never hold that value at once.
  std::int64_t GetRecordCount() override;
  /// A table source opens a preview of its first rowLimit rows: the reader's statement is
  /// replaced by the limited one for good. A query source opens its query unchanged.
  void OpenFirst(std::int64_t rowLimit) override;
  void GotoIndex(std::int64_t index) override;
  bool HasNext() override;
  void Next() override;
  std::string GetFieldName(int column) const override;
  std::string_view GetValue(int column) override;
  /// The value, or for a LOB value unloaded to a file the file's path. Raises naming the file
  /// when it cannot be written or another file has its name.
  std::string_view FilteredValue(int column) override;
  /// The number the source stored for a value read as it is stored; none for hex, date and
  /// unloaded values, whose texts are made from it.
  dac::StoredNumber FilteredNumber(int column) override;
  bool IsNullValue(int column) override;
  /// A value read in place takes one call into the query.
  bool ReadFiltered(int column, std::string_view& value, dac::StoredNumber& number) override;
  /// Refuses values outside 1..65535 with "FetchRows must be 1..65535".
  void SetFetchRows(int rows) override;
  int GetFetchRows() const override;
  /// Whether date and time fields are read in the standard forms (the default); without them they
  /// read as the server writes them.
  void SetStandardDateForms(bool standard) { FStandardDateForms = standard; }

  /// The record count from the driver when the dialect allows it, else from a count query,
  /// else -1. The driver counts when the statement opens, or when this is called where the
  /// count waits for the first ask.
  virtual void ReadRecordCount();
  /// Binds the reader to a connection (not owned; it must outlive the reader's use of it).
  virtual void SetConnection(dac::Connection& connection);

private:
  void LogDebug(const std::string& text) const;
  /// Raises "LOB folder is not set" when LOB values go to files but no folder is given.
  void RequireLobFolder() const;
  /// Marks the LOB columns of the open result whose values go to files, and names their files.
  void PrepareUnloading();
  /// The path of the current record's file for column, writing the file the first time.
  std::string_view UnloadedValue(std::size_t column);
  /// Opens FQuery; when the driver's count of it fails, opens it without a count (-1).
  void OpenCounting();
  /// The driver's count of the open statement, or -1 when it fails.
  std::int64_t CountOpenStatement() const;
  /// Whether the open statement still stands on its first record, not yet taken, and that
  /// record holds a value large enough to be borrowed rather than copied downstream.
  bool StandsOnLargeFirstRecord() const;
  /// Counts with the statement closed, then opens it again on its first record: a count beside
  /// the open statement reads the rows itself, and on the first record both would hold their
  /// own copy of the large value at once.
  std::int64_t CountReopening();
  /// Logs a failed statement of the script; the script then stops with the error.
  void ScriptError(const std::string& statement, const rtl::EDatabaseError& error);
  /// Field names, record count and the first record once the query is open.
  void AfterQueryOpen();
  /// Asks the dialect whether the driver may count sql; when not, counts by a count query.
  void PrepareRecordCount(const std::string& sql);
  /// The count of "select count(1) from (sql) a", or -1 when it fails.
  std::int64_t QueryCountStatement(const std::string& sql) const;
  /// How a field's values become text, by the field's type: stored values are read in place,
  /// the others are made into FValues once per record.
  enum class TFieldForm { Stored, Hex, Date };
  TFieldForm FieldFormOf(dac::FieldType type) const;
  /// Moves the query off the record Next made current; its values are no longer read then.
  void LeaveTakenRecord();
  void CloseQuery();
  /// Makes the hex and date texts of the query's current record, which must not be at its end.
  void MakeTexts();
  std::string MadeText(std::size_t column) const;
  /// Raises when the statement still is the one a preview put in place: opening it again
  /// would silently read only the preview rows.
  void RequireNoPreviewStatement(const char* operation) const;

  /// The texts made for the current record, by column; unused for stored columns.
  std::vector<std::string> FValues;
  /// The form of every field of the open result, read once when it opens.
  std::vector<TFieldForm> FFieldForms;
  /// The columns whose form is not Stored.
  std::vector<std::size_t> FMadeColumns;
  /// How the values of each column are handed on, looked at for every value: read in place
  /// (with the number the source stored), made into FValues, or, through FilteredValue,
  /// unloaded to files.
  enum class TValueRoute : unsigned char { InPlace, Made, Unloaded };
  std::vector<TValueRoute> FRoutes;
  /// The column's part of the names of its values' files.
  std::vector<std::string> FBlobNameParts;
  /// For the current record, by column: how far unloading went, and the file's path or the
  /// error that refused it.
  enum class TUnloadState { Pending, Written, Failed };
  std::vector<TUnloadState> FUnloadStates;
  std::vector<std::string> FUnloadedValues;
  std::unique_ptr<dac::Query> FQuery;
  /// Runs source texts that are not a plain select; its last result lands in FQuery.
  std::unique_ptr<dac::Script> FScript;
  std::unique_ptr<TDBHelper> FDBHelper;
  dac::Connection* FConnection = nullptr;
  /// Date fields of a SQLite source keep the text they were stored as.
  bool FKeepStoredDates = false;
  bool FStandardDateForms = true;
  /// Whether the driver counts the records of the open statement; when not, the count query
  /// ran before the statement opened (a MySQL connection streams one result at a time).
  bool FDriverCounts = true;
  /// SQLite runs a count on the same connection while a result is open, seeing the same
  /// rows, so there the driver's count waits until someone asks for it.
  bool FCountsBesideOpenResult = false;
  /// The driver counts on the first ask rather than when the statement opens.
  bool FCountWhenAsked = false;
  /// The count of the open statement has not been taken yet.
  bool FCountPending = false;
  std::int64_t FCountBeforeOpen = -1;
  /// The query still stands on the record Next made current.
  bool FOnTakenRecord = false;
  std::string FPreviewSql;
};
