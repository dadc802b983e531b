#include "db/transfer/MysqlWriter.h"

#include "db/sql/SqlCreator.h"
#include "db/transfer/MysqlStrictMode.h"
#include "formats/TableStruct.h"
#include "platform/dac/Query.h"

#include <exception>
#include <string_view>
#include <utility>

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
  SetSessionSqlMode(*FConnection, WithWriterModes(previous));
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
  // Array statements carry binary values byte for byte, so large objects batch as well. Updates
  // batch only by a unique key: a batch tells how many rows its updates matched, not which.
  const TLoadType loadType = GetLoadType();
  const bool batches = loadType == TLoadType::Append || loadType == TLoadType::Replace ||
                       loadType == TLoadType::Upsert ||
                       (loadType == TLoadType::Update && FTableStruct && FTableStruct->UpdateKeyUnique);
  FWriteMethod = batches ? WriteMethodBatchOperate : WriteMethodOneByOne;
}
