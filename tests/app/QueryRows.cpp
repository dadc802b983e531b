#include "QueryRows.h"

#include "platform/dac/Query.h"

namespace clitest {

std::vector<Row> QueryRows(dac::Connection& connection, const std::string& sql) {
  dac::Query query(connection);
  query.SetSQL(sql);
  query.Open();
  std::vector<Row> rows;
  for (; !query.Eof(); query.Next()) {
    Row row;
    for (std::size_t i = 0; i < query.Fields().size(); ++i)
      row.push_back(query.IsNull(i) ? std::nullopt : std::optional<std::string>(std::string(query.Value(i))));
    rows.push_back(std::move(row));
  }
  return rows;
}

} // namespace clitest
