/*
 * Drives the batch-file dialog against a saved task and runs the scripts it writes with the built
 * program. The fixture saves the session in a folder whose name holds a blank and quotes, then
 * opens the dialog through the logon batch creator. Tests click OK or the schedule button with
 * answers planned in the prompter. They then check the messages, the files written and their
 * modes, and the output of running the script under sh. Fake scheduler scripts stand in for a
 * scheduler through the TaskScheduler setting, so each test can set their exit code and timing.
 */
#include "SessionTaskFixture.h"

#include "app/Lithomere.h"
#include "base/AppConfigUtils.h"
#include "convert/session/LogonBatchOptions.h"
#include "convert/task/ConvertSession.h"
#include "db/logon/DBLogonOption.h"
#include "db/logon/PasswordCrypt.h"
#include "db/logon/SqliteDBLogonOption.h"
#include "support/FolderSnapshot.h"
#include "ui/dialogs/LogonBatchFileCreator.h"
#include "ui/dialogs/SimpleBatchFileCreateDlg.h"
#include "ui/forms/FileNameEdit.h"
#include "ui_SimpleBatchFileCreateDlg.h"

#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>

namespace uitest {
namespace {

namespace fs = std::filesystem;

const std::string kNoSavedPasswordQuestion = "The script cannot log on to Target DB without a saved password.\n\n"
                                             "Save the password with the session? (No makes the script as it is.)";

/// The batch dialog as the application makes it, on a saved task, its script calling the built
/// program.
class BatchFileDialogTest : public SessionTaskTest {
protected:
  // The session file is saved before the dialog opens, so the dialog finds an existing task to
  // point its script at.
  BatchFileDialogTest() {
    fs::create_directories(folder_);
    session_->SaveToFile(SessionFile());
    TLithomere& app = TLithomere::Instance();
    // The target's password is saved with its logon, unless a test says otherwise.
    app.GetTargetLogonOption()->SavePassword = true;
    // The creator gets lambdas instead of the options themselves, so a change a test makes to
    // SavePassword after construction is still seen when OK is clicked.
    creator_ = std::make_unique<TLogonBatchFileCreator>([&app] { return app.GetSourceLogonOption(); },
                                                        [&app] { return app.GetTargetLogonOption(); });
    OpenDialog(creator_->CreateDialog());
  }

  void OpenDialog(std::unique_ptr<TBatchFileCreateDialog> dialog) {
    // The creator's dialog is taken over as the simple dialog, whose controls and flags the tests
    // read.
    dialog_.reset(dynamic_cast<TSimpleBatchFileCreateDlg*>(dialog.release()));
    // Scripts call the built program, so running them in a test runs the real conversion.
    dialog_->BatchFileOptions()->ProgramPath = LITHOMERE_EXE;
    // The preview is captured instead of shown, so a test can check its caption and text without a
    // window.
    dialog_->Viewer = [this](const std::string& caption, const std::string& text) {
      previewCaption_ = caption;
      previewText_ = text;
    };
    dialog_->SetSessionFile(SessionFile());
    dialog_->show();
  }
  // All three names lie in folder_, whose blank and quotes must survive in the script.
  std::string SessionFile() const { return folder_ + "/task.uld"; }
  std::string BatchFile() const { return folder_ + "/task.sh"; }
  std::string LogFile() const { return folder_ + "/task.log"; }
  Ui::TSimpleBatchFileCreateDlg& Controls() const { return dialog_->Controls(); }

  /// A blank and a quote, so that a script that does not quote its names breaks.
  std::string folder_ = dir_.File("night 'runs'");
  std::unique_ptr<TLogonBatchFileCreator> creator_;
  std::unique_ptr<TSimpleBatchFileCreateDlg> dialog_;
  std::string previewCaption_;
  std::string previewText_;
};

TEST_F(BatchFileDialogTest, NamesAreDerivedFiltersSetAndTypingRefused) {
  EXPECT_EQ(dialog_->windowTitle(), QStringLiteral("Create Batch File"));
  EXPECT_EQ(Controls().edtLogFile->text().toStdString(), LogFile());
  EXPECT_EQ(Controls().edtBatchFile->text().toStdString(), BatchFile());
  EXPECT_EQ(Controls().edtSessionFile->Filter, "Session File (*.uld)|*.uld");
  EXPECT_EQ(Controls().edtLogFile->Filter, "Log Files (*.log)|*.log");
  EXPECT_EQ(Controls().edtBatchFile->Filter, "Batch File (*.sh)|*.sh");
  EXPECT_EQ(Controls().edtBatchFile->InitialDir, folder_ + "/");
  EXPECT_EQ(Controls().BtnScheduleTask->text(), QStringLiteral("Create && Schedule Task"));
  // Each file edit must refuse typed keys: after typing and a backspace, its text is what it was.
  for (TFileNameEdit* edit : {Controls().edtSessionFile, Controls().edtLogFile, Controls().edtBatchFile}) {
    const QString before = edit->text();
    QTest::keyClicks(edit, QStringLiteral("xyz"));
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), before);
  }
}

TEST_F(BatchFileDialogTest, OkStoresTheLogonsAndWritesAScriptThatRunsTheTask) {
  // The task's Load section is kept so that later checks can show that OK only adds the logons and
  // leaves the task itself unchanged.
  const std::string taskSection = SectionText(SessionFile(), "Load");
  ASSERT_FALSE(taskSection.empty());
  // Logged on without "Save Password": the dialog warns, and Yes has it saved with the task.
  TLithomere::Instance().GetTargetLogonOption()->SavePassword = false;
  // Yes answers the saved-password warning, and the password is then saved with the session.
  prompter_.PlanChoice(TAnswer::Yes);
  Controls().BtnOK->click();

  EXPECT_EQ(prompter_.Captions, std::vector<std::string>{"Create Batch File"});
  EXPECT_EQ(prompter_.Questions, std::vector<std::string>{kNoSavedPasswordQuestion});
  EXPECT_TRUE(dialog_->Done);
  EXPECT_FALSE(dialog_->isVisible());
  EXPECT_EQ(prompter_.Messages.at(0).second, "File " + BatchFile() + " Created.");
  EXPECT_EQ(SectionText(SessionFile(), "Load"), taskSection);
  EXPECT_FALSE(SectionText(SessionFile(), "SourceDB").empty());
  EXPECT_FALSE(SectionText(SessionFile(), "TargetDB").empty());
  // The script is only for its owner to read, write and run, and the session, which now holds
  // logons, is only for its owner to read and write.
  EXPECT_EQ(Mode(BatchFile()), 0700u);
  EXPECT_EQ(Mode(SessionFile()), 0600u);
  EXPECT_EQ(previewCaption_, BatchFile());
  EXPECT_NE(previewText_.find("logfile="), std::string::npos);

  QProcess run;
  run.start(QStringLiteral("sh"), {QString::fromStdString(BatchFile())});
  // The run is given two minutes, because it does a whole conversion against the target.
  ASSERT_TRUE(run.waitForFinished(120000));
  const std::string err = run.readAllStandardError().toStdString();
  EXPECT_EQ(run.exitCode(), 0) << err;
  EXPECT_EQ(TargetRows(), (std::vector<std::string>{"1|one", "2|two 'q'", "3|NULL"}));
  const std::string log = ReadFile(LogFile());
  EXPECT_NE(log.find("End Convert"), std::string::npos) << log;

  // Saved again, the task keeps its logons private, and so does the backup copy.
  session_->SaveToFile(SessionFile());
  EXPECT_EQ(Mode(SessionFile()), 0600u);
  EXPECT_EQ(Mode(SessionFile() + ".bak"), 0600u);

  // Neither the plain password nor its encrypted form may show up in the script, the preview, the
  // log or the script's error output.
  const std::string password = Target().server.password;
  ASSERT_FALSE(password.empty());
  for (const std::string& secret : {password, EncryptPassword(password)})
    for (const std::string& text : {ReadFile(BatchFile()), previewText_, log, err})
      EXPECT_EQ(text.find(secret), std::string::npos);
}

TEST_F(BatchFileDialogTest, WithoutASavedPasswordNoMakesTheScriptAsItIsAndCancelMakesNothing) {
  TLithomere::Instance().GetTargetLogonOption()->SavePassword = false;
  const auto before = testsupport::FolderSnapshot(dir_.Path().string());
  // Cancel on the warning must leave the dialog open and the folder exactly as the snapshot took
  // it.
  prompter_.PlanChoice(TAnswer::Cancel);
  Controls().BtnOK->click();
  EXPECT_EQ(prompter_.Questions, std::vector<std::string>{kNoSavedPasswordQuestion});
  EXPECT_TRUE(prompter_.Messages.empty());
  EXPECT_FALSE(dialog_->Done);
  EXPECT_TRUE(dialog_->isVisible());
  EXPECT_EQ(testsupport::FolderSnapshot(dir_.Path().string()), before);

  // No writes the script as it is and leaves SavePassword off, so the script has nothing to log on
  // with.
  prompter_.PlanChoice(TAnswer::No);
  Controls().BtnOK->click();
  EXPECT_TRUE(dialog_->Done);
  EXPECT_EQ(prompter_.Messages.at(0).second, "File " + BatchFile() + " Created.");
  EXPECT_FALSE(TLithomere::Instance().GetTargetLogonOption()->SavePassword);
  // What the warning said: the script cannot log on.
  QProcess run;
  run.start(QStringLiteral("sh"), {QString::fromStdString(BatchFile())});
  ASSERT_TRUE(run.waitForFinished(120000));
  EXPECT_NE(run.exitCode(), 0);
  // The log is read only if it exists, because the run can fail before it writes one.
  const std::string said =
      run.readAllStandardError().toStdString() + (fs::exists(LogFile()) ? ReadFile(LogFile()) : std::string());
  EXPECT_NE(said.find("Access denied"), std::string::npos) << said;
}

TEST_F(BatchFileDialogTest, AFailedCheckShowsItsMessageAndWritesNothing) {
  // A SQLite logon with no database fails validation, and its own error message is what the dialog
  // is expected to show.
  TSqliteDBLogonOption noDatabase;
  auto options = std::make_unique<TLogonBatchOptions>();
  options->SourceLogonOption = &noDatabase;
  ASSERT_FALSE(noDatabase.Validate());
  const std::string logonMessage = noDatabase.ErrorMessage;
  struct Case {
    bool badLogon;
    std::string session, log, batch, message;
  };
  // The first case has a bad source logon and each other case has one empty file name, and every
  // case must give one message and write nothing.
  const std::vector<Case> cases = {
      {true, SessionFile(), LogFile(), BatchFile(), logonMessage},
      {false, "", LogFile(), BatchFile(), "Please enter sessoin file name."},
      {false, SessionFile(), "", BatchFile(), "Please enter log file name."},
      {false, SessionFile(), LogFile(), "", "Please enter batch file name."},
  };
  const auto before = testsupport::FolderSnapshot(dir_.Path().string());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    auto optionsOfCase = std::make_unique<TLogonBatchOptions>();
    if (c.badLogon) optionsOfCase->SourceLogonOption = &noDatabase;
    // New options replace the dialog's options, so the program path is set again for each case.
    dialog_->SetBatchOptions(std::move(optionsOfCase));
    dialog_->BatchFileOptions()->ProgramPath = LITHOMERE_EXE;
    Controls().edtSessionFile->setText(QString::fromStdString(c.session));
    Controls().edtLogFile->setText(QString::fromStdString(c.log));
    Controls().edtBatchFile->setText(QString::fromStdString(c.batch));
    prompter_.Clear();
    Controls().BtnOK->click();
    EXPECT_EQ(prompter_.Messages.size(), 1u);
    if (!prompter_.Messages.empty()) EXPECT_EQ(prompter_.Messages[0].second, c.message);
    EXPECT_FALSE(dialog_->Done);
    EXPECT_TRUE(dialog_->isVisible());
  }
  EXPECT_EQ(testsupport::FolderSnapshot(dir_.Path().string()), before);
}

// The fixture sets no TaskScheduler, so the schedule button stays hidden.
TEST_F(BatchFileDialogTest, WithoutASchedulerSettingTheScheduleButtonIsHidden) {
  EXPECT_TRUE(Controls().BtnScheduleTask->isHidden());
}

/// A scheduler that writes its arguments, one a line after their count, and exits with code.
std::string FakeScheduler(const std::string& folder, int code) {
  // The script writes the argument count and then each argument on its own line to
  // "<program>.args". It also prints noise to standard output, to show that output is ignored. For
  // example, one argument gives "1\napplication=<script>\n".
  const std::string program = folder + "/scheduler";
  std::ofstream(program) << "#!/bin/sh\n{ echo \"$#\"; printf '%s\\n' \"$@\"; } > \"$0.args\"\necho noise\nexit "
                         << code << "\n";
  fs::permissions(program, fs::perms(0700));
  return program;
}

TEST_F(BatchFileDialogTest, TheSchedulerGetsTheScriptAsItsOnlyArgumentAndItsExitCodeDecides) {
  struct Case {
    int code;
    bool missing;
  };
  // The cases are: exit 0 (scheduled), exit 3 (failed) and a program that does not exist.
  for (const Case& c : {Case{0, false}, Case{3, false}, Case{0, true}}) {
    SCOPED_TRACE(std::to_string(c.code) + (c.missing ? " missing" : ""));
    const std::string program = c.missing ? dir_.File("no scheduler") : FakeScheduler(dir_.Path().string(), c.code);
    WriteAppSetting("TaskScheduler", program);
    OpenDialog(creator_->CreateDialog());
    ASSERT_FALSE(Controls().BtnScheduleTask->isHidden());
    prompter_.Clear();
    // The old script is removed, so the exists check proves that each click writes the script,
    // even when the scheduler then fails.
    fs::remove(BatchFile());
    Controls().BtnScheduleTask->click();
    EXPECT_TRUE(fs::exists(BatchFile()));
    EXPECT_EQ(dialog_->Done, c.code == 0 && !c.missing);
    if (c.missing) {
      ASSERT_EQ(prompter_.Messages.size(), 1u);
      // Only the prefix is checked, since the rest of the message is the system's reason for the
      // failed start.
      EXPECT_EQ(prompter_.Messages[0].second.rfind("Can not start task scheduler " + program + ": ", 0), 0u)
          << prompter_.Messages[0].second;
    } else if (c.code != 0) {
      ASSERT_EQ(prompter_.Messages.size(), 1u);
      EXPECT_EQ(prompter_.Messages[0].second, "Task scheduler " + program + " ended with exit code 3.");
    } else {
      EXPECT_TRUE(prompter_.Messages.empty());
      EXPECT_EQ(ReadFile(program + ".args"), "1\napplication=" + BatchFile() + "\n");
    }
    // The dialog closes only when scheduling succeeded, and OK is usable again in every case.
    EXPECT_EQ(dialog_->isVisible(), !dialog_->Done);
    EXPECT_TRUE(Controls().BtnOK->isEnabled());
  }
}

TEST_F(BatchFileDialogTest, WhileTheSchedulerRunsTheButtonsAreOffAndTheDialogStaysOpen) {
  // The scheduler signals that it started, then waits until the test lets it end.
  const std::string started = dir_.File("started");
  const std::string release = dir_.File("release");
  const std::string program = dir_.File("slow scheduler");
  std::ofstream(program) << "#!/bin/sh\ntouch '" << started << "'\nwhile [ ! -e '" << release
                         << "' ]; do sleep 0.05; done\nexit 0\n";
  fs::permissions(program, fs::perms(0700));
  WriteAppSetting("TaskScheduler", program);
  OpenDialog(creator_->CreateDialog());
  bool checked = false;
  // The timer fires while the click waits for the scheduler, so its checks see the dialog in the
  // middle of the run.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    // The checks run only once, on the first tick after the script has signalled that it started.
    if (!fs::exists(started) || checked) return;
    checked = true;
    EXPECT_FALSE(Controls().BtnOK->isEnabled());
    EXPECT_FALSE(Controls().BtnScheduleTask->isEnabled());
    EXPECT_FALSE(Controls().BtnCancel->isEnabled());
    // Both a close request and Escape are ignored while the scheduler runs.
    dialog_->close();
    QTest::keyClick(dialog_.get(), Qt::Key_Escape);
    EXPECT_TRUE(dialog_->isVisible());
    // Creating the release file lets the script leave its loop and exit with 0.
    std::ofstream(release) << "";
  });
  poll.start(10);
  Controls().BtnScheduleTask->click();
  // checked proves that the timer ran before the click returned, that is, while the scheduler was
  // running.
  EXPECT_TRUE(checked);
  EXPECT_TRUE(dialog_->Done);
  EXPECT_FALSE(dialog_->isVisible());
}

} // namespace
} // namespace uitest
