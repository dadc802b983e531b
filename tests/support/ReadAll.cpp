/*
 * Drains a reader into rows of text: Next before each record, then FilteredValue of every column.
 */
#include "support/ReadAll.h"

namespace dbtest {

std::vector<Row> ReadAll(TDataReader& reader) {
  std::vector<Row> rows;
  while (reader.HasNext()) {
    reader.Next();
    Row row;
    for (int i = 0; i < reader.GetColumnCount(); ++i) row.emplace_back(reader.FilteredValue(i));
    rows.push_back(std::move(row));
  }
  return rows;
}

} // namespace dbtest
