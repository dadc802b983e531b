#include "platform/dac/StoredRows.h"

#include "platform/dac/Connection.h"
#include "platform/dac/ConnectionCore.h"

namespace dac {

SqliteStorage StoredRow::Storage(std::size_t field) const { return result_.Storage(field); }
std::int64_t StoredRow::Integer(std::size_t field) const { return result_.Number(field).integer; }
double StoredRow::Real(std::size_t field) const { return result_.Real(field); }
std::string_view StoredRow::Bytes(std::size_t field) const { return result_.Text(field); }

void ReadStoredRows(Connection& connection, const std::string& sql, const std::function<void(const StoredRow&)>& row) {
  auto& core = connection.Core();
  const auto statement = core.ForStatement().Prepare(ParsedSql{sql, {}, {}});
  // The result goes before its statement.
  const auto result = statement->Run({});
  if (!result) return;
  const StoredRow stored(*result);
  // Reading on while a statement of the connection waits would step the engine inside it.
  for (core.RequireIdle(); result->Next(); core.RequireIdle()) row(stored);
}

} // namespace dac
