#pragma once

#include "db/transfer/DBWriteExecutor.h"
#include "db/transfer/DBWriter.h"
#include "platform/dac/Query.h"

#include <memory>
#include <string>
#include <string_view>

namespace dac {
class Connection;
} // namespace dac

/// The row writer of a database destination: empties the table for "Replace", creates the
/// write strategy of its write method and hands every row operation to it.
class TUniDBWriter : public TDBWriter {
public:
  TUniDBWriter();
  ~TUniDBWriter() override;

  /// The target connection; not owned.
  void SetConnection(dac::Connection& connection);

  void BeforeWork() override;
  void AfterWork() override;
  void BeginRecord() override;
  void SetValue(int column, std::string value) override;
  void Write() override;
  bool IsBatchMode() const override;
  /// The strategy's failed rows; after a failed AfterWork, those of the finish that failed.
  std::string GetFailedRowsText() const override;
  std::string GetErrorText() const override;
  std::int64_t GetFailedRowCount() const override;
  void WriteRest() override;
  /// "To Table: " + the qualified table name.
  std::string GetDescription() const override;

  const std::string& GetWriteMethod() const noexcept { return FWriteMethod; }

  static constexpr std::string_view WriteMethodOneByOne = "one_by_one";
  static constexpr std::string_view WriteMethodBatchOperate = "batch_operate";
  static constexpr std::string_view WriteMethodSimpleUpsert = "simple_upsert";

protected:
  /// Chooses the write method; "one_by_one" here.
  virtual void InitWriteMethod();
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
  void CreateExecutor();
  /// Finishes and frees the strategy; it is freed also when finishing fails, keeping the rows
  /// that its failed finish lost.
  void EndExecutor();

  /// What a strategy reported about rows it could not write.
  struct TFailedRows {
    std::int64_t Count = 0;
    std::string RowsText;
    std::string ErrorText;
  };
  TFailedRows FFinishFailedRows;
};
