#include "app/ConvertSessionCmdHandler.h"

#include "app/StopSignals.h"
#include "base/ProcessMessages.h"
#include "convert/options/ConvertTypeOptions.h"
#include "convert/run/ConvertSessionExecutor.h"
#include "convert/run/LogConvertOutputer.h"
#include "convert/session/ConvertSessionObjectFactory.h"
#include "convert/task/ConvertSession.h"
#include "db/schema/TableStructureHandOver.h"
#include "ui/published/PublishedSessionObjects.h"

namespace {

/// Withdraws the published convert-type options before the session that owns them is freed.
class TPublishedConvertTypeOptions {
public:
  explicit TPublishedConvertTypeOptions(TConvertTypeOptions* options) { CurrentConvertTypeOptions = options; }
  ~TPublishedConvertTypeOptions() { CurrentConvertTypeOptions = nullptr; }
  TPublishedConvertTypeOptions(const TPublishedConvertTypeOptions&) = delete;
  TPublishedConvertTypeOptions& operator=(const TPublishedConvertTypeOptions&) = delete;
};

/// While a session runs, a stop signal stops it as the run page's Stop does, the signal named in
/// the run's lines; the run hears it where it lets messages through.
class TSignalStop {
public:
  explicit TSignalStop(TConvertSessionExecutor& executor) {
    SetProcessMessagesHook([&executor, stopped = false]() mutable {
      const int signal = StopSignal();
      if (signal == 0 || stopped) return;
      stopped = true;
      executor.StopBecause(StopSignalText(signal));
    });
  }
  ~TSignalStop() { SetProcessMessagesHook({}); }
  TSignalStop(const TSignalStop&) = delete;
  TSignalStop& operator=(const TSignalStop&) = delete;
};

} // namespace

TSessionRunResult TConvertSessionCmdHandler::Execute(const std::string& sessionFile, const std::string& logFile) {
  // The run follows the load at once: what loading read of the target's tables is not read again.
  const std::unique_ptr<TTableStructureHandOver> handOver = FSessionObjectFactory.NewTargetStructureHandOver();
  const std::unique_ptr<TConvertSession> session = FSessionObjectFactory.NewSessionFromFile(sessionFile);
  if (handOver) handOver->HandOver();
  const std::unique_ptr<TLogConvertOutputer> outputer = FSessionObjectFactory.NewOutputer(sessionFile, logFile);
  const std::unique_ptr<TConvertSessionExecutor> executor = FSessionObjectFactory.NewSessionExecutor(sessionFile);
  const TPublishedConvertTypeOptions published(session->ConvertTypeOptions.get());
  executor->SetSession(session.get());
  executor->SetOutputer(outputer.get());
  executor->SetRunMode(TRunMode::Batch);
  const TSignalStop signalStop(*executor);
  TSessionRunResult result;
  result.Completed = executor->Execute();
  result.FailedItems = executor->GetFailedItemCount();
  return result;
}
