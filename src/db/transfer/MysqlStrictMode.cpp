#include "db/transfer/MysqlStrictMode.h"

#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"
#include "platform/dac/Value.h"

#include <string_view>

namespace {

/// A value that does not fit fails instead of being cut, and a key 0 written to an
/// auto-increment column stays 0 instead of becoming the next number.
constexpr std::string_view kWriterModes[] = {"STRICT_ALL_TABLES", "NO_AUTO_VALUE_ON_ZERO"};

} // namespace

std::string SessionSqlMode(dac::Connection& connection) {
  dac::Query query(connection);
  query.SetSQL("SELECT @@SESSION.sql_mode");
  query.Open();
  std::string mode = query.AsString(0);
  query.Close();
  return mode;
}

void SetSessionSqlMode(dac::Connection& connection, const std::string& mode) {
  dac::Value value;
  value.SetText(mode);
  connection.ExecSQL("SET SESSION sql_mode = " + connection.Literal(value));
}

std::string WithWriterModes(const std::string& mode) {
  std::string result = mode;
  for (const auto added : kWriterModes) result += (result.empty() ? "" : ",") + std::string(added);
  return result;
}
