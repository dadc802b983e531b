#pragma once

#include "ui/forms/Prompter.h"

/// The prompter of a user at the screen: Qt message boxes and file dialogs over the active window.
/// Texts show as plain text: a name or value that looks like markup is shown as it is.
class TDialogPrompter : public TPrompter {
public:
  void ShowMessage(TMessageKind kind, const std::string& text) override;
  bool Confirm(const std::string& text) override;
  bool AskYesNo(const std::string& caption, const std::string& text) override;
  TAnswer AskYesNoCancel(const std::string& caption, const std::string& text) override;
  std::optional<std::string> ChooseFile(const TFileChoice& choice) override;
  std::optional<std::string> InputQuery(const std::string& caption, const std::string& prompt) override;
};

/// A filter of file choices in Qt's form: "description (*.a *.b)" entries joined by ";;".
std::string QtFileFilter(const std::string& filter);
