/*
 * Tests the session manager's prompts and saves: which sessions are asked about before closing,
 * what the save dialog is shown and what a cancel returns, and that saving with the batch button
 * writes the file, records it among the saved tasks and opens the batch dialog on it. Confirmation
 * and the save dialog are replaced by lambdas, and the batch dialog by recording classes, each
 * logging its calls. ConfigHome gives the test its own application folder, where saved_tasks.txt
 * is written.
 */
#include "convert/session/SessionManager.h"

#include "convert/dest/DestSetOptions.h"
#include "convert/dest/TableDestOptions.h"
#include "convert/options/ConvertTypeOptions.h"
#include "convert/session/BatchFileCreator.h"
#include "convert/source/SourceSetOptions.h"
#include "convert/source/TableSourceOptions.h"
#include "convert/task/ConvertSession.h"

#include "SqliteSourceSide.h"
#include "TaskSides.h"
#include "base/mru/MRUListFileStore.h"
#include "convert/session/ConvertSessionObjectFactory.h"
#include "platform/rtl/Files.h"
#include "support/ConfigHome.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

/// A batch-file dialog that records what it was given.
class RecordingDialog : public TBatchFileCreateDialog {
public:
  // Holds a reference to the creator's call list, so the creator must outlive the dialog.
  explicit RecordingDialog(std::vector<std::string>& calls) : calls_(calls) {}
  void SetSessionFile(const std::string& fileName) override { calls_.push_back("session " + fileName); }
  // Always confirms, so the manager goes on as if the user accepted.
  bool Execute() override {
    calls_.push_back("execute");
    return true;
  }

private:
  std::vector<std::string>& calls_;
};

class RecordingCreator : public TBatchFileCreator {
public:
  std::unique_ptr<TBatchFileCreateDialog> CreateDialog() override { return std::make_unique<RecordingDialog>(calls); }
  std::vector<std::string> calls;
};

class SessionManagerTest : public testing::Test {
protected:
  SessionManagerTest() {
    source_.Exec("create table t (id integer)");
    target_.Exec("create table target (id integer)");
    manager_.BatchFileCreator = &creator_;
    // Records every question and answers with answer_, which the tests may change between calls.
    manager_.Confirm = [this](const std::string& text) {
      questions_.push_back(text);
      return answer_;
    };
  }

  std::unique_ptr<TConvertSession> NewSession() const {
    auto session =
        std::make_unique<TConvertSession>(std::make_unique<TConvertTypeOptions>("TableToTable"), sessionFactory_);
    session->SetSessionFileSetting(SessionFileSettingOf(TConvertType::TableToTable));
    // Shares the manager's saved-task list, so a save shows up in SavedTasks.
    session->SetMRUStore(manager_.SavedTasks.get());
    dynamic_cast<TTableSourceOptions&>(*session->SourceSetOptions->SourceOptions).SetTableName("t");
    dynamic_cast<TTableDestOptions&>(*session->DestSetOptions->DestOptions).SetTableName("target");
    return session;
  }
  /// The save dialog answers with file (empty: cancelled) and the batch button.
  void DialogAnswers(const std::string& file, bool batch) {
    // Records the file, extension and description the dialog was opened with, before answering.
    manager_.SaveDialog = [this, file, batch](TSessionSaveRequest& request) {
      dialogs_.push_back(request.FileName + " | " + request.DefaultExt + " | " + request.Description);
      // An empty file stands for a cancelled dialog.
      if (file.empty()) return false;
      request.FileName = file;
      request.MakeBatchFile = batch;
      return true;
    };
  }

  testsupport::ConfigHome home_;
  converttest::SqliteSourceSide source_;
  converttest::SqliteSourceSide target_{converttest::SqliteSourceSide::Role::Target};
  TDBToDBSessionObjectFactory sessionFactory_{converttest::SidesOf(source_, target_)};
  RecordingCreator creator_;
  TSessionManager manager_;
  std::vector<std::string> questions_;
  std::vector<std::string> dialogs_;
  bool answer_ = true;
};

TEST_F(SessionManagerTest, OnlyAChangedSessionThatIsNotBlankIsAskedAbout) {
  // No table chosen: nothing to save.
  TConvertSession blank(std::make_unique<TConvertTypeOptions>("TableSetToTable"), sessionFactory_);
  ASSERT_TRUE(blank.IsBlank());
  // A blank session is never asked about.
  EXPECT_FALSE(manager_.AskSaveChangedSession(blank));

  NewSession()->SaveToFile(source_.File("task.uld"));
  auto session = sessionFactory_.NewSessionFromFile(source_.File("task.uld"));
  // A session loaded from its file and left unchanged is not asked about either.
  EXPECT_FALSE(manager_.AskSaveChangedSession(*session));
  EXPECT_TRUE(questions_.empty());

  dynamic_cast<TTableDestOptions&>(*session->DestSetOptions->DestOptions).SetTableName("other");
  // Once the session is changed, each call asks and returns the user's answer.
  for (const bool answer : {true, false}) {
    answer_ = answer;
    EXPECT_EQ(manager_.AskSaveChangedSession(*session), answer);
  }
  // The question gives the file name after a CR LF.
  EXPECT_EQ(questions_, std::vector<std::string>(2, "Save changed session now?\r\n" + source_.File("task.uld")));
}

TEST_F(SessionManagerTest, CancelledDialogTellsWhetherTheSessionHasAFileAndMakesNoBatchFile) {
  DialogAnswers("", true);
  auto never = NewSession();
  // Cancelling returns false for a session that has never been saved, and true for one that has a
  // file.
  EXPECT_FALSE(manager_.SaveSession(*never));

  auto saved = NewSession();
  saved->SaveToFile(source_.File("task.uld"));
  EXPECT_TRUE(manager_.SaveSession(*saved));
  // A cancelled dialog never reaches the batch creator, even with the batch button set.
  EXPECT_TRUE(creator_.calls.empty());
  ASSERT_EQ(dialogs_.size(), 2u);
  // A caption over two lines is shown on one.
  EXPECT_EQ(dialogs_[0], " | uld | Save Session (From : DB: " + source_.File("source.db") +
                             ", Table: t  To : DB: " + target_.File("target.db") + ", Table: target)");
  EXPECT_EQ(dialogs_[1], source_.File("task.uld") + " | uld | Save Session (" + source_.File("task.uld") + ")");
}

TEST_F(SessionManagerTest, SavingWithTheBatchButtonSavesListsAndOpensTheBatchDialogOnTheFile) {
  const std::string file = source_.File("chosen.uld");
  DialogAnswers(file, true);
  auto session = NewSession();

  EXPECT_TRUE(manager_.SaveSession(*session));

  EXPECT_TRUE(rtl::FileExists(file));
  EXPECT_EQ(session->FileName, file);
  EXPECT_EQ(creator_.calls, (std::vector<std::string>{"session " + file, "execute"}));
  // The saved-task list on disk holds the chosen path followed by CR LF.
  EXPECT_EQ(rtl::ReadFileBytes(home_.AppFolder() + "saved_tasks.txt"), file + "\r\n");
  EXPECT_EQ(manager_.SavedTasks->GetItem(0), file);
}

} // namespace
