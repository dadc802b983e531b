/*
 * Begins a read transaction when a TReadSnapshot is built and ends it in its destructor, using
 * statements from the dialect helper. FEndSql is set only after the begin statement succeeded, so
 * it records whether there is anything to end.
 */
#include "db/sql/ReadSnapshot.h"

#include "base/log/Log.h"
#include "db/dialects/DBHelper.h"
#include "db/dialects/DBHelperFactory.h"
#include "platform/dac/Connection.h"

#include <exception>
#include <memory>

TReadSnapshot::TReadSnapshot(dac::Connection* connection) : FConnection(connection) {
  // A connection already in a transaction is left alone, so an outer transaction is never ended
  // here.
  if (!connection || !connection->Connected() || connection->InTransaction()) return;
  const std::unique_ptr<TDBHelper> helper = CreateDBHelper(connection->ProviderName());
  if (!helper) return;
  const std::string beginSql = helper->GetReadSnapshotSql(true);
  if (beginSql.empty()) return;
  // Without the transaction every statement reads as before, only taking the lock itself.
  try {
    connection->ExecSQL(beginSql);
  } catch (const std::exception& error) {
    TLog::GetDefaultLogger().Debug(std::string("The source reads without a read transaction: ") + error.what());
    return;
  }
  FEndSql = helper->GetReadSnapshotSql(false);
}

TReadSnapshot::~TReadSnapshot() {
  // A transaction that has already ended elsewhere is not ended again.
  if (FEndSql.empty() || !FConnection->Connected() || !FConnection->InTransaction()) return;
  try {
    FConnection->ExecSQL(FEndSql);
  } catch (const std::exception& error) {
    TLog::GetDefaultLogger().Error(std::string("The source's read transaction could not be ended: ") + error.what());
  }
}
