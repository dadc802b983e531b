/*
 * Runs an action and turns any exception it throws into an error message box; exceptions not
 * derived from std::exception show "Unknown error.".
 */
#include "ui/GuardedSlot.h"

#include "ui/Prompter.h"

#include <exception>

void RunGuarded(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& e) {
    GetPrompter().ShowMessage(TMessageKind::Error, e.what());
  } catch (...) {
    GetPrompter().ShowMessage(TMessageKind::Error, "Unknown error.");
  }
}
