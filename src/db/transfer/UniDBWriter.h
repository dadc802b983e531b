#pragma once

#include "db/transfer/DBWriteExecutor.h"
#include "db/transfer/DBWriter.h"
#include "platform/dac/Query.h"
#include "platform/rtl/Exception.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace dac {
class Connection;
} // namespace dac

/// The row writer of a database destination: empties the table for "Replace", creates the
/// write strategy of its write method and hands every row operation to it.
class TUniDBWriter : public TDBWriter {
public:
  explicit TUniDBWriter(const TDBImportSettings& settings = {});
  ~TUniDBWriter() override;

  /// The target connection; not owned.
  void SetConnection(dac::Connection& connection);

  void BeforeWork() override;
  void AfterWork() override;
  void BeginRecord() override;
  void SetValue(int column, std::string value) override;
  void SetReadValue(int column, std::string_view value, const dac::StoredNumber& number) override;
  void SetNull(int column) override;
  void Write() override;
  bool IsBatchMode() const override;
  /// The strategy's failed rows; after a failed AfterWork, those of the finish that failed.
  const std::string& GetFailedRowsText() const override;
  std::string GetErrorText() const override;
  std::int64_t GetFailedRowCount() const override;
  std::int64_t GetInDoubtRowCount() const override;
  const std::string& GetInDoubtRowsText() const override;
  std::int64_t GetUnmatchedRowCount() const override;
  const std::string& GetUnmatchedRowsText() const override;
  void WriteRest() override;
  std::int64_t GetRowsAwaitingOutcome() const override;
  void SettleRows() override;
  void SetRowsAllowedToFail(std::int64_t rows) override;
  std::int64_t GetRowsGivenBack() const override;
  /// "To Table: " + the qualified table name.
  std::string GetDescription() const override;
  /// "Table " + the qualified table name + " emptied: N rows deleted" after Replace emptied it.
  std::string GetBeforeWorkNotice() const override { return FBeforeWorkNotice; }

  const std::string& GetWriteMethod() const noexcept { return FWriteMethod; }

  static constexpr std::string_view WriteMethodOneByOne = "one_by_one";
  static constexpr std::string_view WriteMethodBatchOperate = "batch_operate";
  static constexpr std::string_view WriteMethodSimpleUpsert = "simple_upsert";
  static constexpr std::string_view WriteMethodLoader = "loader";
  static constexpr std::string_view WriteMethodValuesArray = "values_array";

protected:
  /// Chooses the write method; "one_by_one" here.
  virtual void InitWriteMethod();
  /// The write strategy of the write method chosen.
  virtual std::unique_ptr<TDBWriteExecutor> NewExecutor() const;
  virtual void OnBeforeWork();
  virtual void OnBeforeWrite();
  virtual void OnAfterWork();

  std::unique_ptr<TDBWriteExecutor> FExecutor;
  dac::Query FQuery;
  dac::Connection* FConnection = nullptr;
  int FRowIndex = 0;
  bool FSkipWork = false;
  std::string FWriteMethod;

private:
  void EmptyTableForReplace();
  /// The rows the target table holds now.
  std::int64_t CountTableRows();
  void CreateExecutor();
  /// Finishes and frees the strategy; it is freed also when finishing fails, keeping the rows
  /// that its failed finish lost. After a lost connection it always fails.
  void EndExecutor();
  /// Runs a row operation of the strategy; a lost connection is remembered and its message tells
  /// how many rows it took.
  template <typename Operation>
  void Forward(Operation operation);
  /// Adds to a lost connection's message the rows it took, led by why the link below the
  /// connection ended where that is known (a tunnel that dropped).
  void TellLostRows(rtl::EConnectionLost& loss);

  /// What a strategy reported about rows it could not write.
  struct TFailedRows {
    std::int64_t Count = 0;
    std::string RowsText;
    std::string ErrorText;
    std::int64_t InDoubtCount = 0;
    std::string InDoubtRowsText;
    std::int64_t UnmatchedCount = 0;
    std::string UnmatchedRowsText;
  };
  TFailedRows FFinishFailedRows;
  /// The first lost connection of the current run as the connection raised it, with its code
  /// and SQLSTATE; nothing while the connection lives.
  std::optional<rtl::EConnectionLost> FConnectionLoss;
  std::string FBeforeWorkNotice;
};
