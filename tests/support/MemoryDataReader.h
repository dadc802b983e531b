#pragma once

#include "rows/DataReader.h"

#include "platform/rtl/Exception.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

using Rows = std::vector<std::vector<std::string>>;

/// A row reader over rows held in memory. The record count it reports can be set apart from
/// the rows it holds (unknown, or an estimate), and single cells can be made to fail reading.
class MemoryDataReader : public TDataReader {
public:
  MemoryDataReader(std::vector<std::string> fieldNames, Rows rows);

  /// Reports count instead of the real number of rows (-1: not available).
  void ReportRecordCount(std::int64_t count, bool estimated);
  /// Reading column of 1-based record raises rtl::Exception with message.
  void FailValue(std::int64_t record, int column, std::string message);

  bool IsOpen() const { return open_; }

  void Open() override;
  void Close() override;
  void GotoIndex(std::int64_t index) override;
  bool HasNext() override;
  void Next() override;
  std::string GetFieldName(int column) const override;
  std::string_view GetValue(int column) override;
  std::int64_t GetRecordCount() override;
  int GetColumnCount() const override;
  bool IsRecordCountEstimated() override;
  std::string GetDescription() const override { return "Memory"; }
  std::string GetBadFileName() const override { return {}; }

private:
  struct FailingCell {
    std::int64_t record;
    int column;
    std::string message;
  };

  std::vector<std::string> fieldNames_;
  Rows rows_;
  std::optional<std::int64_t> reportedCount_;
  bool estimated_ = false;
  std::vector<FailingCell> failingCells_;
  bool open_ = false;
  std::size_t next_ = 0;
  std::vector<std::string> current_;
};

} // namespace testsupport
