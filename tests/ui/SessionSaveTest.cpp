/*
 * Tests saving a session through TSessionSaveDlg and the manager's SaveSession on the
 * SessionTaskTest fixture. It covers how typed names are completed or refused, a save that reloads
 * equal and is listed, and a failed save that leaves everything as it was. It also covers the
 * batch button's derived file names and a dropped table that counts as a change. Dialogs that
 * SaveSession opens modally are answered by WhenModalOf steps armed before the call. prompter_
 * collects the messages and questions that the checks read.
 */
#include "SessionTaskFixture.h"

#include "base/log/LogUtils.h"
#include "base/mru/MRUListFileStore.h"
#include "convert/session/BatchFileCreator.h"
#include "convert/session/BatchOptions.h"
#include "convert/session/SessionSaver.h"
#include "convert/task/ConvertSession.h"
#include "support/FolderSnapshot.h"
#include "support/SqliteFile.h"
#include "ui/dialogs/SessionSaveDlg.h"
#include "ui/dialogs/SimpleBatchFileCreateDlg.h"
#include "ui/forms/FileNameEdit.h"
#include "ui/forms/GuardedSlot.h"
#include "ui_SessionSaveDlg.h"
#include "ui_SimpleBatchFileCreateDlg.h"

#include <QPushButton>

#include <filesystem>

namespace uitest {
namespace {

namespace fs = std::filesystem;

using SessionSaveTest = SessionTaskTest;

/// Counts the batch dialogs asked for, showing none.
class CountingCreator : public TBatchFileCreator {
public:
  // Returning no dialog means nothing is shown; Created lets a test see whether the creator was
  // asked at all.
  std::unique_ptr<TBatchFileCreateDialog> CreateDialog() override {
    ++Created;
    return nullptr;
  }
  int Created = 0;
};

/// Leaves the save dialog with name in the edit and the button given.
void AnswerSaveDialog(const std::string& name, QPushButton* Ui::TSessionSaveDlg::*button) {
  // name and button are captured by value because the step runs later, once the save dialog is
  // shown modally.
  WhenModalOf<TSessionSaveDlg>([name, button](TSessionSaveDlg& dialog) {
    dialog.Controls().edtSessionFile->setText(QString::fromStdString(name));
    (dialog.Controls().*button)->click();
  });
}

TEST_F(SessionSaveTest, TheDialogCompletesNamesAndRefusesWhatCannotBeASessionFile) {
  const std::string app = GetAppConfigFolder();
  // A database named like a session: saving there would overwrite the data.
  fs::copy_file(Sqlite(), File("data.uld"));
  const std::string dataBefore = ReadFile(File("data.uld"));
  const std::string sourceBefore = ReadFile(Sqlite());
  // The sub folder exists, so "sub/a b" can be completed inside the config folder.
  fs::create_directories(app + "sub");
  struct Case {
    std::string typed;
    std::string completed;
    std::string message;
  };
  const std::string refusal = "Can not create Session file \"";
  // Bare names go into the app config folder with .uld appended. "my task" becomes my_task.uld and
  // "2024.01 plan" becomes 2024.01_plan.uld, while "sub/a b" keeps its space as sub/a b.uld. A
  // path ending in .ULD is kept as typed, and the SQLite path gets .uld added. Blank and
  // whitespace-only input is refused unchanged.
  const std::vector<Case> cases = {
      {"", "", "Please choose/enter Sessoin file."},
      {"   ", "   ", "Please choose/enter Sessoin file."},
      {"my task", app + "my_task.uld", ""},
      {"2024.01 plan", app + "2024.01_plan.uld", ""},
      {"sub/a b", app + "sub/a b.uld", ""},
      {File("kept.ULD"), File("kept.ULD"), ""},
      {Sqlite(), Sqlite() + ".uld", ""},
      {File("data.uld"), File("data.uld"),
       refusal + File("data.uld") + "\": not a session file, please select another file."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("'" + c.typed + "'");
    prompter_.Clear();
    TSessionSaveDlg dialog;
    dialog.SetRequest({"", session_->Filter, session_->DefaultExt, "Save Session (x)"});
    dialog.show();
    // Focus goes to Cancel first, so that a refusal can be seen moving focus back to the edit.
    dialog.Controls().BtnCancel->setFocus();
    dialog.Controls().edtSessionFile->setText(QString::fromStdString(c.typed));
    dialog.Controls().BtnSave->click();
    EXPECT_EQ(dialog.Controls().edtSessionFile->text().toStdString(), c.completed);
    // Accepted names must create the file with no message. Refused ones give exactly one message,
    // keep the dialog open and return focus to the edit.
    if (c.message.empty()) {
      EXPECT_TRUE(dialog.Saved);
      EXPECT_TRUE(prompter_.Messages.empty());
      EXPECT_TRUE(fs::exists(c.completed));
    } else {
      EXPECT_FALSE(dialog.Saved);
      ASSERT_EQ(prompter_.Messages.size(), 1u);
      EXPECT_EQ(prompter_.Messages[0].second, c.message);
      EXPECT_EQ(dialog.focusWidget(), dialog.Controls().edtSessionFile);
      EXPECT_TRUE(dialog.isVisible());
    }
  }
  EXPECT_EQ(ReadFile(File("data.uld")), dataBefore);
  EXPECT_EQ(ReadFile(Sqlite()), sourceBefore);
}

TEST_F(SessionSaveTest, AFileThatCannotBeCreatedIsRefusedWithItsReason) {
  TSessionSaveDlg dialog;
  dialog.SetRequest({"", session_->Filter, session_->DefaultExt, ""});
  dialog.show();
  // The folder does not exist, so the file cannot be created; the message must start with the path
  // and end with the fixed tail.
  const std::string name = File("no such folder/x.uld");
  dialog.Controls().edtSessionFile->setText(QString::fromStdString(name));
  // Pressed through the batch button, a refusal must set neither Saved nor MakeBatchFile.
  dialog.Controls().BtnBatch->click();
  EXPECT_FALSE(dialog.Saved);
  EXPECT_FALSE(dialog.MakeBatchFile);
  ASSERT_EQ(prompter_.Messages.size(), 1u);
  const std::string& message = prompter_.Messages[0].second;
  EXPECT_EQ(message.rfind("Can not create Session file \"" + name + "\": ", 0), 0u) << message;
  EXPECT_TRUE(message.ends_with(", please select another file.")) << message;
  EXPECT_GT(message.size(), name.size() + 60);
}

TEST_F(SessionSaveTest, SavedThroughTheDialogTheTaskReloadsTheSameAndIsListed) {
  // Armed before SaveSession. "copy task" is completed to copy_task.uld in the config folder.
  AnswerSaveDialog("copy task", &Ui::TSessionSaveDlg::BtnSave);
  EXPECT_TRUE(manager_->SaveSession(*session_));
  const std::string file = GetAppConfigFolder() + "copy_task.uld";
  EXPECT_EQ(session_->FileName, file);
  EXPECT_TRUE(manager_->SavedTasks->Contains(file));
  auto loaded = writer_->NewSession("TableToTable");
  loaded->LoadFromFile(file);
  EXPECT_TRUE(loaded->IsSame(*session_));
  // False because the session is unchanged since it was saved.
  EXPECT_FALSE(manager_->AskSaveChangedSession(*session_));
  // The dialog's empty file was not worth a backup copy.
  EXPECT_FALSE(fs::exists(file + ".bak"));
}

TEST_F(SessionSaveTest, AFailedSaveChangesNeitherTheSessionNorTheListNorTheFolder) {
  CountingCreator creator;
  manager_->BatchFileCreator = &creator;
  const std::string file = File("task.uld");
  // The session writes through a copy beside the file; a folder in its place makes that fail.
  fs::create_directories(file + ".saving/blocked");
  // The snapshot is taken after the blocking folder exists, so only changes made by the failed
  // save would show.
  const auto before = testsupport::FolderSnapshot(dir_.Path().string());
  const auto listed = manager_->SavedTasks->Count();
  AnswerSaveDialog(file, &Ui::TSessionSaveDlg::BtnBatch);
  RunGuarded([this] { manager_->SaveSession(*session_); });
  ASSERT_EQ(prompter_.Messages.size(), 1u);
  // The failure must arrive as exactly one Error. The session keeps an empty FileName, the list
  // keeps its count and no batch dialog is asked for, although the batch button was pressed.
  EXPECT_EQ(prompter_.Messages[0].first, TMessageKind::Error);
  EXPECT_EQ(session_->FileName, "");
  EXPECT_EQ(manager_->SavedTasks->Count(), listed);
  EXPECT_EQ(testsupport::FolderSnapshot(dir_.Path().string()), before);
  EXPECT_EQ(creator.Created, 0);
}

TEST_F(SessionSaveTest, TheBatchButtonSavesAndOpensTheBatchDialogWithTheDerivedNames) {
  // Returns a real batch dialog with empty options, so the step below can read its three file
  // edits.
  struct Creator : TBatchFileCreator {
    std::unique_ptr<TBatchFileCreateDialog> CreateDialog() override {
      auto dialog = std::make_unique<TSimpleBatchFileCreateDlg>();
      dialog->SetBatchOptions(std::make_unique<TBatchOptions>());
      return dialog;
    }
  } creator;
  manager_->BatchFileCreator = &creator;
  const std::string file = File("night run.uld");
  AnswerSaveDialog(file, &Ui::TSessionSaveDlg::BtnBatch);
  std::vector<std::string> names;
  WhenModalOf<TSimpleBatchFileCreateDlg>([&names](TSimpleBatchFileCreateDlg& dialog) {
    for (TFileNameEdit* edit :
         {dialog.Controls().edtSessionFile, dialog.Controls().edtLogFile, dialog.Controls().edtBatchFile})
      names.push_back(edit->text().toStdString());
    dialog.Controls().BtnCancel->click();
  });
  // The save still succeeds when the batch dialog is left with Cancel.
  EXPECT_TRUE(manager_->SaveSession(*session_));
  // All three names derive from the session file: "night run.uld" gives "night run.log" and "night
  // run.sh", with the space kept.
  EXPECT_EQ(names, (std::vector<std::string>{file, File("night run.log"), File("night run.sh")}));
}

TEST_F(SessionSaveTest, ATableDroppedAfterSavingCountsAsAChangeAndIsAskedAbout) {
  const std::string file = File("task.uld");
  session_->SaveToFile(file);
  // Right after SaveToFile the session counts as unchanged.
  EXPECT_FALSE(manager_->AskSaveChangedSession(*session_));
  // Dropping the table outside the session makes it differ from its saved file.
  schema_.Connect().ExecSQL("drop table dst");
  // The planned answer is yes, so the manager goes on to save.
  prompter_.PlanAnswer(true);
  EXPECT_TRUE(manager_->AskSaveChangedSession(*session_));
  // Exactly one question was asked: the fixed text, then \r\n, then the file name.
  EXPECT_EQ(prompter_.Questions, std::vector<std::string>{"Save changed session now?\r\n" + file});
}

} // namespace
} // namespace uitest
