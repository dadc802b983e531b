#pragma once

#include "db/transfer/DBWriteExecutor.h"
#include "db/transfer/RecordList.h"
#include "db/transfer/ValueBinding.h"
#include "platform/dac/FieldType.h"
#include "platform/dac/Transaction.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dac {
class Param;
} // namespace dac

class TDBHelper;
class TValueConverter;

/// Writes row after row through one parameterised statement (insert, update or upsert by
/// the load type), committing every commit count rows when the dialect uses transactions, and
/// earlier once the rows held since the last commit reach kCommitBytes: the values of those
/// rows are kept until their commit, so large values would otherwise pile up in memory.
///
/// A commit that fails loses the rows written since the previous one. They are then the
/// failed rows (GetFailedRowCount, GetFailedRowsText, GetErrorText), the transaction is
/// rolled back, and WriteRow or Finish raises; the failed rows stay readable until the next
/// WriteRow or Finish. A lost connection loses them too, with the current row: they are the
/// failed rows, or the rows in doubt when the loss caught their COMMIT on its way.
///
/// An update that matches no row of the target raises ENoRowMatched from WriteRow: the row
/// wrote nothing and is not among the rows of the next commit.
class TOneByOneExecutor : public TDBWriteExecutor {
public:
  TOneByOneExecutor();
  ~TOneByOneExecutor() override;

  void Prepare() override;
  /// Commits the open transaction, whatever the connection says about it; when that fails it
  /// rolls back and raises.
  void Finish() override;
  void WriteRow(int rowIndex) override;
  void SetValue(int rowIndex, int column, std::string value) override;
  void SetReadValue(int rowIndex, int column, std::string_view value, const dac::StoredNumber& number) override;
  void SetNull(int rowIndex, int column) override;
  void BeginRow() override;
  /// Also takes the dialect of the connection's kind.
  void SetQuery(dac::Query& query, dac::Connection& connection) override;

  /// Rows per commit; Prepare sets the dialect's commit count, a caller may change it after.
  void SetCommitCount(int rows) noexcept { FBatchSize = rows; }
  int GetCommitCount() const noexcept { return FBatchSize; }
  /// The caller keeps every value it gives to SetReadValue valid and unchanged until Finish (it
  /// replays rows it holds itself): they are bound and kept by reference, not copied.
  void ReferToReadValues() noexcept { FRefersToReadValues = true; }

  /// Bytes of values held for the rows since the last commit at which the next commit is due.
  static constexpr std::size_t kCommitBytes = 64 * 1024 * 1024;

private:
  void ResetConnectionState();
  void BindParams();
  void ReadFieldTypes();
  /// With refer, a text or bytes value is bound by reference to value's bytes (see BindColumnValue).
  void BindValue(int column, std::string_view value, bool refer);
  bool UseTransaction() const;
  void LogDateTrace();
  /// Commits; when that fails, rolls back, makes the uncommitted rows the failed rows and raises.
  void CommitWritten();
  void ForgetUncommitted();
  bool CommitDue() const;

  std::string FDateTrace;
  std::string FProviderName;
  /// The statement is an update: a row it matches nowhere raises ENoRowMatched.
  bool FUpdatesRows = false;
  bool FRefersToReadValues = false;
  std::unique_ptr<TDBHelper> FDBHelper;
  std::vector<dac::Param*> FParams;
  std::vector<dac::FieldType> FFieldTypes;
  std::vector<TBindKind> FBindKinds;
  /// Values of the rows written since the last commit and of the row being filled, for the
  /// rejected-rows text of a failed commit or a lost connection.
  TRecordList FUncommitted;
  /// Row indexes of the rows written since the last commit.
  std::vector<int> FUncommittedRows;
  /// Bytes of the values in FUncommitted of the rows written since the last commit.
  std::size_t FUncommittedBytes = 0;
  /// The transaction of the rows since the last commit; begun by the first row after it.
  std::optional<dac::Transaction> FTransaction;
};
