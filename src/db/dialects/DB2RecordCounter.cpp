#include "db/dialects/DB2RecordCounter.h"

namespace {

constexpr std::string_view kVersionSql = "select VERSIONNUMBER from sysibm.sysversions";

/// Closes the query however the reading ends.
class CloseOnExit {
public:
  explicit CloseOnExit(dac::Query& query) : query_(query) {}
  ~CloseOnExit() { query_.Close(); }
  CloseOnExit(const CloseOnExit&) = delete;
  CloseOnExit& operator=(const CloseOnExit&) = delete;

private:
  dac::Query& query_;
};

} // namespace

void TDB2RecordCounter::SetConnection(dac::Connection& connection) { FQuery.SetConnection(connection); }

bool TDB2RecordCounter::IsVersion6() {
  if (!FVersion) FVersion = ReadVersion();
  return !FVersion->empty() && FVersion->front() == '6';
}

std::string TDB2RecordCounter::ReadVersion() {
  FQuery.SetSQL(std::string(kVersionSql));
  const CloseOnExit closer(FQuery);
  FQuery.Open();
  return FQuery.Eof() ? std::string() : FQuery.AsString(std::size_t{0});
}
