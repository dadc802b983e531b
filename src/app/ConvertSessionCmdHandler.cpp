#include "app/ConvertSessionCmdHandler.h"

#include "convert/ConvertSession.h"
#include "convert/ConvertSessionExecutor.h"
#include "convert/ConvertSessionObjectFactory.h"
#include "convert/ConvertTypeOptions.h"
#include "convert/LogConvertOutputer.h"

namespace {

/// Withdraws the published convert-type options before the session that owns them is freed.
class TPublishedConvertTypeOptions {
public:
  explicit TPublishedConvertTypeOptions(TConvertTypeOptions* options) { CurrentConvertTypeOptions = options; }
  ~TPublishedConvertTypeOptions() { CurrentConvertTypeOptions = nullptr; }
  TPublishedConvertTypeOptions(const TPublishedConvertTypeOptions&) = delete;
  TPublishedConvertTypeOptions& operator=(const TPublishedConvertTypeOptions&) = delete;
};

} // namespace

TSessionRunResult TConvertSessionCmdHandler::Execute(const std::string& sessionFile, const std::string& logFile) {
  const std::unique_ptr<TConvertSession> session = FSessionObjectFactory.NewSessionFromFile(sessionFile);
  const std::unique_ptr<TLogConvertOutputer> outputer = FSessionObjectFactory.NewOutputer(sessionFile, logFile);
  const std::unique_ptr<TConvertSessionExecutor> executor = FSessionObjectFactory.NewSessionExecutor(sessionFile);
  const TPublishedConvertTypeOptions published(session->ConvertTypeOptions.get());
  executor->SetSession(session.get());
  executor->SetOutputer(outputer.get());
  executor->SetRunMode(TRunMode::Batch);
  TSessionRunResult result;
  result.Completed = executor->Execute();
  result.FailedItems = executor->GetFailedItemCount();
  return result;
}
