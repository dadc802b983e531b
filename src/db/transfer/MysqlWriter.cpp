#include "db/transfer/MysqlWriter.h"

#include "db/transfer/KeyLanesExecutor.h"
#include "formats/TableStruct.h"

void TMysqlWriter::BeforeWork() {
  EnterStrictMode();
  try {
    TUniDBWriter::BeforeWork();
  } catch (...) {
    FStrictMode.LeaveAfterFailure();
    throw;
  }
}

void TMysqlWriter::AfterWork() {
  try {
    TUniDBWriter::AfterWork();
  } catch (...) {
    FStrictMode.LeaveAfterFailure();
    throw;
  }
  FStrictMode.Leave();
}

void TMysqlWriter::EnterStrictMode() {
  // Without a connection there is no session to change; the base raises for it.
  if (FConnection) FStrictMode.Enter(*FConnection);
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

std::unique_ptr<TDBWriteExecutor> TMysqlWriter::NewExecutor() const {
  const TLoadType loadType = GetLoadType();
  if (FWriteMethod == WriteMethodBatchOperate && (loadType == TLoadType::Update || loadType == TLoadType::Upsert))
    return std::make_unique<TKeyLanesExecutor>();
  return TUniDBWriter::NewExecutor();
}
