#pragma once

#include "ui/forms/Prompter.h"

#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

/// The prompter of a test, installed while it lives: questions get the answers the test planned,
/// in order (an unplanned question fails the test and is answered Cancel), file choices the files
/// it planned, and every text shown is recorded.
class ScriptedPrompter : public TPrompter {
public:
  ScriptedPrompter();
  /// Fails the test when a planned answer was not asked for.
  ~ScriptedPrompter() override;
  ScriptedPrompter(const ScriptedPrompter&) = delete;
  ScriptedPrompter& operator=(const ScriptedPrompter&) = delete;

  void PlanAnswer(bool ok) { answers_.push_back(ok); }
  /// The answer to the next three-way question.
  void PlanChoice(TAnswer answer) { choices_.push_back(answer); }
  void PlanFile(std::optional<std::string> fileName) { files_.push_back(std::move(fileName)); }
  /// The text typed into the next input box; nothing presses Cancel.
  void PlanInput(std::optional<std::string> text) { inputs_.push_back(std::move(text)); }

  void ShowMessage(TMessageKind kind, const std::string& text) override;
  bool Confirm(const std::string& text) override;
  /// Answered from the same planned answers as Confirm (true for Yes); the caption is recorded.
  bool AskYesNo(const std::string& caption, const std::string& text) override;
  /// Answered from the planned choices (an unplanned one fails and answers Cancel); the caption
  /// and the text are recorded.
  TAnswer AskYesNoCancel(const std::string& caption, const std::string& text) override;
  std::optional<std::string> ChooseFile(const TFileChoice& choice) override;
  /// The prompt is recorded in Questions and the caption in Captions.
  std::optional<std::string> InputQuery(const std::string& caption, const std::string& prompt) override;

  std::vector<std::pair<TMessageKind, std::string>> Messages;
  std::vector<std::string> Questions;
  std::vector<std::string> Captions;
  std::vector<TFileChoice> FileChoices;
  /// Messages and questions, in the order they were shown.
  std::vector<std::string> Shown;

  /// Forgets what was shown so far.
  void Clear();

private:
  std::deque<bool> answers_;
  std::deque<TAnswer> choices_;
  std::deque<std::optional<std::string>> files_;
  std::deque<std::optional<std::string>> inputs_;
  TScopedPrompter scope_{*this};
};

} // namespace testsupport
