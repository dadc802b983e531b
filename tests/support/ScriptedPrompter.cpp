/*
 * Answers the prompter's calls from queues a test fills beforehand, recording every text, caption
 * and file choice. Each question pops the front of its queue; an empty queue adds a test failure
 * and returns false, Cancel or no value. The destructor fails the test for every queue left
 * unused.
 */
#include "support/ScriptedPrompter.h"

#include <gtest/gtest.h>

namespace testsupport {

ScriptedPrompter::ScriptedPrompter() = default;

ScriptedPrompter::~ScriptedPrompter() {
  EXPECT_TRUE(answers_.empty()) << answers_.size() << " planned answer(s) were never asked for";
  EXPECT_TRUE(choices_.empty()) << choices_.size() << " planned choice(s) were never asked for";
  EXPECT_TRUE(files_.empty()) << files_.size() << " planned file choice(s) were never made";
  EXPECT_TRUE(inputs_.empty()) << inputs_.size() << " planned input(s) were never asked for";
}

void ScriptedPrompter::ShowMessage(TMessageKind kind, const std::string& text) {
  Messages.emplace_back(kind, text);
  Shown.push_back(text);
}

bool ScriptedPrompter::Confirm(const std::string& text) {
  Questions.push_back(text);
  Shown.push_back(text);
  if (answers_.empty()) {
    // ADD_FAILURE does not stop the test, so a value is still returned to the caller.
    ADD_FAILURE() << "unplanned question: " << text;
    return false;
  }
  const bool answer = answers_.front();
  answers_.pop_front();
  return answer;
}

bool ScriptedPrompter::AskYesNo(const std::string& caption, const std::string& text) {
  Captions.push_back(caption);
  // AskYesNo shares the answers_ queue with Confirm, so planned answers serve both in call order.
  return Confirm(text);
}

TAnswer ScriptedPrompter::AskYesNoCancel(const std::string& caption, const std::string& text) {
  Captions.push_back(caption);
  Questions.push_back(text);
  Shown.push_back(text);
  if (choices_.empty()) {
    ADD_FAILURE() << "unplanned three-way question: " << text;
    return TAnswer::Cancel;
  }
  const TAnswer answer = choices_.front();
  choices_.pop_front();
  return answer;
}

std::optional<std::string> ScriptedPrompter::ChooseFile(const TFileChoice& choice) {
  // The choice is recorded before the queue is checked, so an unplanned one still shows in
  // FileChoices.
  FileChoices.push_back(choice);
  if (files_.empty()) {
    ADD_FAILURE() << "unplanned file choice in " << choice.Folder;
    return std::nullopt;
  }
  auto fileName = files_.front();
  files_.pop_front();
  return fileName;
}

std::optional<std::string> ScriptedPrompter::InputQuery(const std::string& caption, const std::string& prompt) {
  Captions.push_back(caption);
  Questions.push_back(prompt);
  Shown.push_back(prompt);
  if (inputs_.empty()) {
    ADD_FAILURE() << "unplanned input: " << prompt;
    return std::nullopt;
  }
  auto text = inputs_.front();
  inputs_.pop_front();
  return text;
}

// The planned queues stay, so unanswered plans still count at destruction.
void ScriptedPrompter::Clear() {
  Messages.clear();
  Questions.clear();
  Captions.clear();
  FileChoices.clear();
  Shown.clear();
}

} // namespace testsupport
