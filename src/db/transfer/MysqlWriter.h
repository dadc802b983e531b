#pragma once

#include "db/transfer/MysqlStrictMode.h"
#include "db/transfer/UniDBWriter.h"

/// The MySQL destination: rows are sent in batches for "Append", "Replace" and "Upsert", and for
/// "Update" by a unique key (TTableStruct::UpdateKeyUnique); row by row otherwise. The batches of
/// updates and upserts may go over several connections at once (TKeyLanesExecutor).
///
/// While it writes, its session runs in strict mode, so the server refuses a value that it
/// would otherwise cut or change with a mere warning; the session's own mode comes back when
/// the writer ends.
class TMysqlWriter : public TUniDBWriter {
public:
  using TUniDBWriter::TUniDBWriter;

  void BeforeWork() override;
  void AfterWork() override;

protected:
  void InitWriteMethod() override;
  std::unique_ptr<TDBWriteExecutor> NewExecutor() const override;

private:
  void EnterStrictMode();

  /// Strict from BeforeWork to AfterWork. A run that ended without AfterWork left the session
  /// strict; its mode from before stays the one to put back.
  TMysqlStrictMode FStrictMode;
};
