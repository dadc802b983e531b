/*
 * Sets the shared process-messages hook to one pass of Qt's event processing over all pending
 * events, or clears it with an empty function.
 */
#include "ui/forms/WindowMessagePump.h"

#include "base/ProcessMessages.h"

#include <QCoreApplication>

void InstallWindowMessagePump() {
  SetProcessMessagesHook([] { QCoreApplication::processEvents(QEventLoop::AllEvents); });
}

void RemoveWindowMessagePump() { SetProcessMessagesHook({}); }
