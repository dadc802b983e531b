#pragma once

#include <string>

class QWidget;

/// The main window's small dialogs: the about box, the start-task dialog (automatically at most
/// once per run) and the update checks. Each dialog lives for one modal display over the owner.
class TDialogFactory {
public:
  /// owner is the window the dialogs open over (not owned).
  explicit TDialogFactory(QWidget* owner = nullptr) : FOwner(owner) {}

  void ShowAbout();
  /// The task code the user chose; empty when the dialog was closed without a choice.
  std::string ShowStartTask();
  /// The start-task dialog when "ShowTaskListOnLaunch" allows it and it did not come yet in this
  /// run; its task code, else empty.
  std::string ShowStartTaskOnLaunch();
  /// "Check Update": always shows the result.
  void CheckUpdate();
  /// The check when the main window comes up: shows something only for an update.
  void AutoCheckUpdate();

private:
  QWidget* FOwner;
  bool FStartTaskShown = false;
};
