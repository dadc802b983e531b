/*
 * Runs script text through a dac::Script bound to one connection, counting the statements that ran
 * and the offset in the script where the last of them ended. SetConnection must come first, or
 * Execute raises EUsageError. A database error keeps its own exception type, but its message is
 * rewritten by FailureText from that count and offset.
 */
#include "db/sql/UniSqlExecutor.h"

#include "base/ConnectionText.h"
#include "base/log/Log.h"
#include "base/text/StringUtils.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Script.h"
#include "platform/rtl/Exception.h"

#include <algorithm>

TUniSqlExecutor::TUniSqlExecutor() = default;

TUniSqlExecutor::~TUniSqlExecutor() = default;

void TUniSqlExecutor::SetConnection(dac::Connection& connection) {
  FConnection = &connection;
  FScript = std::make_unique<dac::Script>(connection);
  // Nothing here reports a warning: a CREATE TABLE naming its primary key, which MariaDB notes it
  // ignores, costs no further round trip.
  FScript->DataSet().SetWarningTexts(false);
  // A failing statement marks the run unsuccessful and tells the script to stop rather than go on.
  FScript->OnError = [this](const std::string&, const rtl::EDatabaseError&) {
    FSuccess = false;
    return dac::ScriptErrorAction::Fail;
  };
  FScript->AfterExecute = [this](const std::string& statement, std::int64_t) {
    ++FExecuted;
    // The search starts at FScanned, so a statement whose text also appears earlier in the script
    // is matched at its own place.
    if (const std::size_t at = FScript->SQL().find(statement, FScanned); at != std::string::npos)
      FScanned = at + statement.size();
  };
}

std::string TUniSqlExecutor::FailureText(const std::string& sql, const std::string& statement, int executed,
                                         std::size_t scanned, const std::string& message) {
  // With executed = 2, the text starts "statements 1-2 were applied; 3 failed: ".
  const int failed = executed + 1;
  const std::string applied = executed == 0   ? "no statement was applied"
                              : executed == 1 ? "statement 1 was applied"
                                              : "statements 1-" + std::to_string(executed) + " were applied";
  std::string text = applied + "; " + std::to_string(failed) + " failed: ";
  if (const std::size_t at = sql.find(statement, scanned); at != std::string::npos)
    text += "line " + std::to_string(1 + std::count(sql.begin(), sql.begin() + static_cast<std::ptrdiff_t>(at), '\n')) +
            ": ";
  return text + QuotedPart(statement) + ": " + message;
}

bool TUniSqlExecutor::Execute(const std::string& sql) {
  TLog::GetDefaultLogger().Debug(sql);
  if (!FScript) throw rtl::EUsageError("TUniSqlExecutor.Execute", "no connection");
  // Reset on every run, so neither the counts nor the offset carry over from the previous script.
  FSuccess = true;
  FExecuted = 0;
  FScanned = 0;
  FScript->SetSQL(sql);
  try {
    FScript->Execute();
  } catch (rtl::EDatabaseError& error) {
    // Raised again as the kind it is: a lost connection stays one.
    error.SetMessage(FailureText(sql, error.Statement(), FExecuted, FScanned, error.Message()));
    throw;
  }
  ReopenDBFConnection(*FConnection);
  return FSuccess;
}
