#pragma once

#include "rows/DataWriter.h"

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

/// A row writer that keeps the records it is given in memory. Single Write calls (counted
/// from 1) or values can be made to fail, the way a target rejects a row.
class MemoryDataWriter : public TDataWriter {
public:
  explicit MemoryDataWriter(rtl::StringList fieldNames);

  /// The n-th call of Write raises rtl::Exception("Duplicate entry").
  void FailWrite(std::int64_t n) { failingWrites_.insert(n); }
  void FailEveryWrite() { failEveryWrite_ = true; }
  /// SetValue of column raises rtl::Exception("Bad value") for this exact text.
  void FailValue(int column, std::string value);
  /// BeforeWork raises rtl::Exception(message).
  void FailBeforeWork(std::string message) { beforeWorkError_ = std::move(message); }
  /// What a writer whose connection goes reports: the rows handed over since its last commit,
  /// certainly not stored (failed) or with their commit on its way (in doubt).
  struct Loss {
    std::int64_t failedRows = 0;
    std::int64_t inDoubtRows = 0;
  };
  /// The n-th call of Write (or AfterWork, n = 0) loses the connection: it raises
  /// rtl::EConnectionLost, or rtl::ECommitInDoubt when rows are in doubt, with "Server has gone
  /// away", reporting the given rows; they are the last ones it holds, which it drops.
  void LoseConnection(std::int64_t n, Loss loss);

  const std::vector<std::vector<std::string>>& Written() const { return written_; }
  int BeforeWorkCalls() const { return beforeWorkCalls_; }
  int AfterWorkCalls() const { return afterWorkCalls_; }

  const rtl::StringList& GetFieldNames() const override { return fieldNames_; }
  void BeforeWork() override;
  void AfterWork() override;
  void BeginRecord() override;
  void SetValue(int column, std::string value) override;
  void Write() override;
  std::int64_t GetFailedRowCount() const override { return lost_.failedRows; }
  const std::string& GetFailedRowsText() const override { return lostText_.first; }
  std::int64_t GetInDoubtRowCount() const override { return lost_.inDoubtRows; }
  const std::string& GetInDoubtRowsText() const override { return lostText_.second; }

private:
  void LoseIfDue(std::int64_t call);

  rtl::StringList fieldNames_;
  std::set<std::int64_t> failingWrites_;
  bool failEveryWrite_ = false;
  int failingColumn_ = -1;
  std::string failingValue_;
  std::string beforeWorkError_;
  int beforeWorkCalls_ = 0;
  int afterWorkCalls_ = 0;
  std::int64_t writeCalls_ = 0;
  std::int64_t losingCall_ = -1;
  Loss loss_;
  Loss lost_;
  std::pair<std::string, std::string> lostText_;
  std::vector<std::string> record_;
  std::vector<std::vector<std::string>> written_;
};

} // namespace testsupport
