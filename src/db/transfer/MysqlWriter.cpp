#include "db/transfer/MysqlWriter.h"

#include "db/sql/SqlCreator.h"
#include "platform/dac/Query.h"
#include "platform/rtl/Convert.h"

#include <exception>
#include <string_view>
#include <utility>

namespace {

constexpr std::string_view kStrictMode = "STRICT_ALL_TABLES";

std::string SessionSqlMode(dac::Connection& connection) {
  dac::Query query(connection);
  query.SetSQL("SELECT @@SESSION.sql_mode");
  query.Open();
  std::string mode = query.AsString(0);
  query.Close();
  return mode;
}

/// The mode is bound, never put into the text: a mode such as NO_BACKSLASH_ESCAPES changes
/// how the server reads a literal.
void SetSessionSqlMode(dac::Connection& connection, const std::string& mode) {
  dac::Query query(connection);
  query.SetSQL("SET SESSION sql_mode = :sql_mode");
  query.ParamByName("sql_mode").SetString(mode);
  query.Execute();
}

} // namespace

void TMysqlWriter::BeforeWork() {
  EnterStrictMode();
  try {
    TUniDBWriter::BeforeWork();
  } catch (...) {
    RestoreSqlModeAfterFailure();
    throw;
  }
}

void TMysqlWriter::AfterWork() {
  try {
    TUniDBWriter::AfterWork();
  } catch (...) {
    RestoreSqlModeAfterFailure();
    throw;
  }
  RestoreSqlMode();
}

void TMysqlWriter::EnterStrictMode() {
  // A run that ended without AfterWork left the session strict; its mode from before stays the one to restore.
  // Without a connection there is no session to change; the base raises for it.
  if (FPreviousSqlMode || !FConnection) return;
  std::string previous = SessionSqlMode(*FConnection);
  // Only added to the session's mode: whatever else the session asked for stays in force.
  SetSessionSqlMode(*FConnection,
                    previous.empty() ? std::string(kStrictMode) : previous + "," + std::string(kStrictMode));
  FPreviousSqlMode = std::move(previous);
}

void TMysqlWriter::RestoreSqlMode() {
  if (!FPreviousSqlMode) return;
  const std::string previous = std::move(*FPreviousSqlMode);
  FPreviousSqlMode.reset();
  SetSessionSqlMode(*FConnection, previous);
}

void TMysqlWriter::RestoreSqlModeAfterFailure() noexcept {
  try {
    RestoreSqlMode();
  } catch (const std::exception&) {
    // The failure that ended the work, and the rows it lost, are what the caller must see.
  }
}

void TMysqlWriter::InitWriteMethod() {
  const std::string loadType = rtl::LowerCase(GetLoadType());
  FSqlCreator->ClassifyColumns();
  const bool insertsOnly = loadType == "append" || loadType == "replace";
  FWriteMethod = insertsOnly && !FSqlCreator->HasBlobColumns() ? WriteMethodBatchOperate : WriteMethodOneByOne;
}
