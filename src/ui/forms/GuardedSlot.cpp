/*
 * Runs slot bodies inside try blocks so that no exception reaches Qt. RunGuarded passes
 * std::exception errors to the installed handler, or shows them through the prompter when no
 * handler is installed. RunShowingErrors always shows the message.
 */
#include "ui/forms/GuardedSlot.h"

#include "ui/forms/Prompter.h"

#include <exception>

namespace {

// A function-local static, so the handler exists before its first use from any translation unit.
TExceptionHandler& Installed() {
  static TExceptionHandler handler;
  return handler;
}

} // namespace

void SetExceptionHandler(TExceptionHandler handler) { Installed() = std::move(handler); }

void RunGuarded(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& e) {
    // An empty handler, whether never set or reset, falls back to the error box.
    if (Installed())
      Installed()(e);
    else
      GetPrompter().ShowMessage(TMessageKind::Error, e.what());
  } catch (...) {
    GetPrompter().ShowMessage(TMessageKind::Error, "Unknown error.");
  }
}

void RunShowingErrors(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& e) {
    GetPrompter().ShowMessage(TMessageKind::Error, e.what());
  } catch (...) {
    GetPrompter().ShowMessage(TMessageKind::Error, "Unknown error.");
  }
}
