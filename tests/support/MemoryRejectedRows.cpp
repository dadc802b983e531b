/*
 * Collects rejected rows as text in memory, built from the reader's current record, and parses
 * such text back into sets of row numbers.
 */
#include "support/MemoryRejectedRows.h"

#include "base/text/TxtLine.h"
#include "rows/DataReader.h"

#include <sstream>

namespace testsupport {

namespace {

constexpr std::string_view kUnmatchedReason = "matched no row of the target";

} // namespace

void MemoryRejectedRows::WriteCurrentRow() { text_ += TxtLine(CurrentValues()); }

void MemoryRejectedRows::WriteCurrentRow(std::string_view reason) {
  std::vector<std::string> values = CurrentValues();
  values.emplace_back(reason);
  text_ += TxtLine(values);
}

void MemoryRejectedRows::AppendRows(std::string_view text) { text_ += text; }

std::vector<std::string> MemoryRejectedRows::CurrentValues() const {
  std::vector<std::string> values;
  // Takes every column of the reader's current record in order, so an exception from GetValue
  // passes through here.
  for (int column = 0; column < reader_.GetColumnCount(); ++column) values.emplace_back(reader_.GetValue(column));
  return values;
}

RejectedLineRows RowsOfRejectedLines(const std::string& text, std::size_t valueIndex) {
  RejectedLineRows rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // Skips empty lines and a lone leftover CR.
    if (line.size() <= 1) continue;
    // Past the opening quote, then past each value before the one asked for.
    std::size_t at = 1;
    // Example: line "a","7","x" with valueIndex 1. The "," found at 2 moves at to 5, the next
    // quote is at 6, and row 7 is read.
    for (std::size_t value = 0; value < valueIndex; ++value) at = line.find("\",\"", at) + 3;
    const int row = std::stoi(line.substr(at, line.find('"', at) - at));
    (line.find(kUnmatchedReason) != std::string::npos ? rows.unmatched : rows.rejected).insert(row);
  }
  return rows;
}

} // namespace testsupport
