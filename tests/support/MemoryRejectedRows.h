#pragma once

#include "rows/RejectedRows.h"

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class TDataReader;

namespace testsupport {

/// A rejected-rows place held in memory: the lines a rejected-rows file would hold, without its
/// header, the current rows taken from the reader as read.
class MemoryRejectedRows : public TRejectedRows {
public:
  /// The item's reader; not owned.
  explicit MemoryRejectedRows(TDataReader& reader) : reader_(reader) {}

  /// Every line given since the place was made, each ended by CR LF.
  const std::string& Text() const { return text_; }

  void WriteCurrentRow() override;
  void WriteCurrentRow(std::string_view reason) override;
  void AppendRows(std::string_view text) override;
  void Finish() override {}
  bool HasRows() const noexcept override { return !text_.empty(); }
  const std::string& GetFileName() const noexcept override { return name_; }

private:
  std::vector<std::string> CurrentValues() const;

  TDataReader& reader_;
  std::string text_;
  const std::string name_ = "memory";
};

/// The rows that rejected-rows lines name: the whole number in each line's value at valueIndex,
/// apart for the lines that end with the reason of an update that matched no row.
struct RejectedLineRows {
  std::set<int> rejected;
  std::set<int> unmatched;
};
RejectedLineRows RowsOfRejectedLines(const std::string& text, std::size_t valueIndex);

} // namespace testsupport
