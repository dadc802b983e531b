/*
 * Keeps the process-wide prompter. A TScopedPrompter puts in its own for its lifetime, and when
 * none is installed a static TDialogPrompter is used.
 */
#include "ui/forms/Prompter.h"

#include "ui/forms/DialogPrompter.h"

namespace {

TPrompter*& Installed() {
  static TPrompter* installed = nullptr;
  return installed;
}

} // namespace

TPrompter& GetPrompter() {
  if (TPrompter* installed = Installed()) return *installed;
  // The dialog prompter is built on first use with no prompter installed.
  static TDialogPrompter dialogs;
  return dialogs;
}

// The previous pointer is saved so that nested scopes restore in reverse order.
TScopedPrompter::TScopedPrompter(TPrompter& prompter) : FPrevious(Installed()) { Installed() = &prompter; }

TScopedPrompter::~TScopedPrompter() { Installed() = FPrevious; }
