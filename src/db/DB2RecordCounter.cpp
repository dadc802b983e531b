/*
 * Answers whether a DB2 server's version text begins with '6', reading it with one query and
 * caching it; SetConnection must come before the first IsVersion6.
 */
#include "db/DB2RecordCounter.h"

#include "platform/dac/Query.h"

namespace {

constexpr std::string_view VersionSql = "select VERSIONNUMBER from sysibm.sysversions";

} // namespace

TDB2RecordCounter::TDB2RecordCounter() : FQuery(std::make_unique<dac::Query>()) {}

TDB2RecordCounter::~TDB2RecordCounter() = default;

void TDB2RecordCounter::SetConnection(dac::Connection& connection) { FQuery->SetConnection(connection); }

bool TDB2RecordCounter::IsVersion6() {
  if (!FVersionRead) ReadVersion();
  return !FVersion.empty() && FVersion.front() == '6';
}

void TDB2RecordCounter::ReadVersion() {
  // The guard closes the query on every exit, even when Open or AsString throws; FVersionRead is
  // then left false, so the next call reads again.
  struct CloseQuery {
    dac::Query& query;
    ~CloseQuery() { query.Close(); }
  } closeQuery{*FQuery};
  FQuery->SetSQL(std::string(VersionSql));
  FQuery->Open();
  FVersion = FQuery->Eof() ? std::string() : FQuery->AsString(0);
  FVersionRead = true;
}
