#include "db/transfer/MysqlStrictMode.h"

#include "platform/dac/Query.h"

#include <string_view>

namespace {

constexpr std::string_view kStrictMode = "STRICT_ALL_TABLES";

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
  dac::Query query(connection);
  query.SetSQL("SET SESSION sql_mode = :sql_mode");
  query.ParamByName("sql_mode").SetString(mode);
  query.Execute();
}

std::string WithStrictMode(const std::string& mode) {
  return mode.empty() ? std::string(kStrictMode) : mode + "," + std::string(kStrictMode);
}
