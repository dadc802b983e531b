#pragma once

#include <string>

class TSessionObjectFactory;

/// How one session's run ended.
struct TSessionRunResult {
  /// The executor ran the item loop to its end (items may still have failed).
  bool Completed = false;
  /// Items that ended "Failed" or "Partly".
  int FailedItems = 0;
};

/// Runs one session file without a window: its run lines go to the log file.
class TConvertSessionCmdHandler {
public:
  explicit TConvertSessionCmdHandler(TSessionObjectFactory& factory) : FSessionObjectFactory(factory) {}

  /// Loads and runs the session; what loading raises passes to the caller. The session's
  /// convert-type options are the published ones while it runs, and no longer once it is freed.
  TSessionRunResult Execute(const std::string& sessionFile, const std::string& logFile);

private:
  TSessionObjectFactory& FSessionObjectFactory;
};
