#pragma once

#include "db/transfer/RecordList.h"
#include "platform/dac/StoredNumber.h"
#include "platform/rtl/StringList.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dac {
class Connection;
class Query;
class Transaction;
} // namespace dac

namespace rtl {
class EConnectionLost;
} // namespace rtl

class TSqlCreator;

/// A write strategy behind a database writer. The writer sets it up in this order: the
/// statement builder and field names, SetQuery, Prepare; then per row BeginRow, SetValue or
/// SetNull for every column with the writer's row index, WriteRow with the same index; after an item's
/// last row WriteRest; when the writer finishes, Finish. Every strategy that was prepared is
/// finished: Finish commits what was written and rolls back what it cannot commit.
///
/// A strategy knows which rows it handed to the server since its last commit that succeeded.
/// When the connection is lost (rtl::EConnectionLost raised by WriteRow, WriteRest or Finish)
/// those rows are the failed rows, or the rows in doubt when a commit was on its way; nothing
/// is replayed on a dead connection.
class TDBWriteExecutor {
public:
  TDBWriteExecutor() = default;
  virtual ~TDBWriteExecutor() = default;
  TDBWriteExecutor(const TDBWriteExecutor&) = delete;
  TDBWriteExecutor& operator=(const TDBWriteExecutor&) = delete;

  /// Writes the rows still buffered after an item's last row.
  virtual void WriteRest();
  virtual void Prepare() = 0;
  virtual void Finish() = 0;
  virtual void WriteRow(int rowIndex) = 0;
  virtual void SetValue(int rowIndex, int column, std::string value) = 0;
  /// SetValue of a text its reader still holds, with the number the source stored for it (see
  /// TDataWriter::SetReadValue); by default SetValue of a copy.
  virtual void SetReadValue(int rowIndex, int column, std::string_view value, const dac::StoredNumber& number);
  /// Stores NULL in column, whatever the column's type.
  virtual void SetNull(int rowIndex, int column) = 0;
  /// Rows given to WriteRow whose outcome is not known yet: sent ahead without waiting for the
  /// server, or held to go with later ones. None by default.
  virtual std::int64_t RowsAwaitingOutcome() const;
  /// Learns the outcome of those rows, raising as WriteRow does for the rows of theirs that failed.
  virtual void SettleRows();
  /// How many more rows may fail before the error limit stops the item; negative: no limit (see
  /// TDataWriter::SetRowsAllowedToFail).
  void SetRowsAllowedToFail(std::int64_t rows) noexcept { FRowsAllowedToFail = rows; }
  /// The rows the last failing call gave back unwritten, as the error limit stops the item before them.
  int GetRowsGivenBack() const noexcept { return FRowsGivenBack; }
  virtual void BeginRow();
  /// The writer's statement object and its connection; neither is owned.
  virtual void SetQuery(dac::Query& query, dac::Connection& connection);

  void SetSqlCreator(TSqlCreator& sqlCreator) { FSqlCreator = &sqlCreator; }
  /// Destination field names in write order; not owned.
  void SetFieldNames(const rtl::StringList& fieldNames) { FFieldNames = &fieldNames; }

  /// The error entries collected so far, joined by line breaks.
  std::string GetErrorText() const;
  /// Rejected-rows lines of the last failed batch.
  const std::string& GetFailedRowsText() const noexcept { return FFailedRowsText; }
  /// Rows of the last failed batch that could not be written.
  int GetFailedRowCount() const noexcept { return FFailedRowCount; }
  /// Rows of the last lost connection whose commit was on its way.
  int GetInDoubtRowCount() const noexcept { return FInDoubtRowCount; }
  const std::string& GetInDoubtRowsText() const noexcept { return FInDoubtRowsText; }
  /// Rows of the last batch whose update matched no row of the target: nothing was written for
  /// them and nothing failed. Their lines end with the reason.
  int GetUnmatchedRowCount() const noexcept { return FUnmatchedRowCount; }
  const std::string& GetUnmatchedRowsText() const noexcept { return FUnmatchedRowsText; }

  /// Most error entries a strategy keeps; one more entry says that the count was exceeded.
  static constexpr int kMaxErrorEntries = 50;

protected:
  /// FUseUnicode := the connection's option "UseUnicode" as a Boolean (false when absent).
  void ReadUseUnicode();
  /// Adds "At: " + row + ", " + message + CR LF + statement and logs it, at most
  /// MaxErrorEntries times, then once "Write Error Count>50".
  void AddError(int rowIndex, const std::string& message, const std::string& statement);
  /// AddError for an entry that names its rows otherwise, such as "2000-3999" for a block.
  void AddErrorAt(const std::string& rows, const std::string& message, const std::string& statement);
  /// Raises, naming method and load type, unless the load type is one that inserts rows
  /// ("Append", "Replace"): the method cannot update rows that are there.
  void RequireInsertLoadType(std::string_view method) const;
  /// Values appended to out in rejected-rows form (TxtLine), as the rejected-rows file writes its
  /// own lines; appended in place, so that a row of large values is not copied once more.
  static void AppendRejectedRowLine(std::span<const std::string_view> values, std::string& out);
  /// The first count records were handed to the server since the last commit that succeeded and
  /// went with the connection: they become the failed rows, or the rows in doubt when the loss
  /// left a commit unknown. The error entries then hold the loss alone.
  void CountLostRows(const rtl::EConnectionLost& loss, const TRecordList& records, int count);
  /// Adds records first..end-1 to the failed rows, or to the rows in doubt.
  void AddUnwrittenRows(const TRecordList& records, int first, int end, bool inDoubt);
  void ClearFailedRows();
  /// Rolls back after the failure original; a rollback that fails too is logged beside it and
  /// never replaces it.
  static void RollbackBeside(dac::Transaction& transaction, const std::exception& original);
  /// Re-raises the failure of a value handed to SetValue, naming the strategy's class and the field.
  [[noreturn]] void RaiseSetValueError(std::string_view executor, int column) const;
  const std::string& FieldName(int column) const { return (*FFieldNames)[column]; }
  int FieldCount() const { return FFieldNames->Count(); }

  int FRowIndex = -1;
  std::string FFailedRowsText;
  dac::Query* FQuery = nullptr;
  dac::Connection* FConnection = nullptr;
  int FBatchSize = 0;
  rtl::StringList FErrors;
  int FFailedRowCount = 0;
  int FInDoubtRowCount = 0;
  std::string FInDoubtRowsText;
  int FUnmatchedRowCount = 0;
  std::string FUnmatchedRowsText;
  std::int64_t FRowsAllowedToFail = -1;
  int FRowsGivenBack = 0;
  int FErrorCount = 0;
  bool FUseUnicode = false;
  const rtl::StringList* FFieldNames = nullptr;
  TSqlCreator* FSqlCreator = nullptr;
};
