/*
 * Connects an outputer to a converter status by setting the status's five event callbacks to
 * lambdas capturing this, so the outputer must stay alive while the status can fire them.
 */
#include "convert/run/ConvertOutputer.h"

#include "platform/rtl/Exception.h"
#include "rows/ConvertStatus.h"

void TConvertOutputer::Bind() {
  if (!FStatus) throw rtl::EInternalError("The outputer has no status to listen to");
  FStatus->OnError = [this](TConvertStatus& sender) { DoError(sender); };
  FStatus->OnMessage = [this](TConvertStatus& sender) { DoMessage(sender); };
  FStatus->OnStart = [this](TConvertStatus& sender) { DoStart(sender); };
  FStatus->OnFinish = [this](TConvertStatus& sender) { DoFinish(sender); };
  FStatus->OnProgress = [this](TConvertStatus& sender) { DoProgress(sender); };
}
