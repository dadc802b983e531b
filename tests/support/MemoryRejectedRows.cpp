#include "support/MemoryRejectedRows.h"

#include "base/text/TxtLine.h"
#include "rows/DataReader.h"

namespace testsupport {

void MemoryRejectedRows::WriteCurrentRow() { text_ += TxtLine(CurrentValues()); }

void MemoryRejectedRows::WriteCurrentRow(std::string_view reason) {
  std::vector<std::string> values = CurrentValues();
  values.emplace_back(reason);
  text_ += TxtLine(values);
}

void MemoryRejectedRows::AppendRows(std::string_view text) { text_ += text; }

std::vector<std::string> MemoryRejectedRows::CurrentValues() const {
  std::vector<std::string> values;
  for (int column = 0; column < reader_.GetColumnCount(); ++column) values.emplace_back(reader_.GetValue(column));
  return values;
}

} // namespace testsupport
