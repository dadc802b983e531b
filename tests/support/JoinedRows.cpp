/*
 * Reads every row a query returns into one string of its values joined by "|", with no trailing
 * separator, keeping the order the database gives.
 */
#include "support/JoinedRows.h"

#include "platform/dac/Query.h"

namespace testsupport {

std::vector<std::string> JoinedRows(dac::Connection& connection, const std::string& sql) {
  dac::Query query(connection);
  query.SetSQL(sql);
  query.Open();
  std::vector<std::string> rows;
  for (; !query.Eof(); query.Next()) {
    std::string row;
    for (std::size_t i = 0; i < query.Fields().size(); ++i) row += (i > 0 ? "|" : "") + query.AsString(i);
    rows.push_back(row);
  }
  return rows;
}

} // namespace testsupport
