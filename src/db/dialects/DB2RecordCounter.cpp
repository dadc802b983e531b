#include "db/dialects/DB2RecordCounter.h"

namespace {

constexpr std::string_view kVersionSql = "select VERSIONNUMBER from sysibm.sysversions";

} // namespace

void TDB2RecordCounter::SetConnection(dac::Connection& connection) { FQuery.SetConnection(connection); }

bool TDB2RecordCounter::IsVersion6() {
  if (!FVersion) FVersion = ReadVersion();
  return !FVersion->empty() && FVersion->front() == '6';
}

std::string TDB2RecordCounter::ReadVersion() {
  FQuery.SetSQL(std::string(kVersionSql));
  FQuery.Open();
  std::string version = FQuery.Eof() ? std::string() : FQuery.AsString(std::size_t{0});
  // Closed here rather than from a destructor, as closing a result before its end may stop its
  // statement on the server. A failure above leaves the result to the query, which drops it
  // without waiting when destroyed.
  FQuery.Close();
  return version;
}
