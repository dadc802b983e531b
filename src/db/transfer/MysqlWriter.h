#pragma once

#include "db/transfer/UniDBWriter.h"

#include <optional>
#include <string>

/// The MySQL destination: rows are sent in batches for "Append", "Replace" and "Upsert", and for
/// "Update" by a unique key (TTableStruct::UpdateKeyUnique); row by row otherwise.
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

private:
  void EnterStrictMode();
  /// Puts the session's mode from before BeforeWork back; nothing when it was not changed.
  void RestoreSqlMode();
  /// RestoreSqlMode while a failure is on its way to the caller, which keeps that failure.
  void RestoreSqlModeAfterFailure() noexcept;

  /// The session's mode before the writer made it strict; empty while it is not changed.
  std::optional<std::string> FPreviousSqlMode;
};
