#pragma once

#include "core/DBWriteExecutor.h"
#include "platform/dac/FieldType.h"

#include <memory>
#include <string>
#include <vector>

namespace dac {
class Param;
}

class TDBHelper;

/// Writes row after row through one parameterised statement (insert, update or upsert by
/// the load type), committing every commit count rows when the dialect uses transactions.
class TOneByOneExecutor : public TDBWriteExecutor {
public:
  TOneByOneExecutor();
  ~TOneByOneExecutor() override;

  void Prepare() override;
  /// Commits the open transaction; when that fails it rolls back and raises.
  void Finish() override;
  void WriteRow(int rowIndex) override;
  void SetValue(int rowIndex, int column, std::string value) override;
  /// Also takes the dialect of the connection's kind.
  void SetQuery(dac::Query& query, dac::Connection& connection) override;

  /// Rows per commit; Prepare sets the dialect's commit count, a caller may change it after.
  void SetCommitCount(int rows) noexcept { FBatchSize = rows; }
  int GetCommitCount() const noexcept { return FBatchSize; }

private:
  void ResetConnectionState();
  void BindParams();
  void ReadFieldTypes();
  void BindValue(int column, std::string value);
  void BindLob(dac::Param& param, dac::FieldType type, std::string value);
  void BindDate(int column, dac::Param& param, const std::string& value);
  void BindText(dac::Param& param, std::string value);
  bool UseTransaction() const;
  void LogDateTrace();
  void RollbackQuietly() noexcept;

  std::string FDateTrace;
  std::string FProviderName;
  std::unique_ptr<TDBHelper> FDBHelper;
  std::vector<dac::Param*> FParams;
  std::vector<dac::FieldType> FFieldTypes;
};
