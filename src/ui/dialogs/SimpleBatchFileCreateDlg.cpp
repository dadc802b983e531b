/*
 * Collects the session, log and batch file names and writes the batch script through the inherited
 * batch options. OK and the schedule button both pass through ApplyAndCreate, which copies the
 * edits into the options, validates them, asks about missing saved passwords and writes the
 * script. The schedule path then runs the scheduler program from the settings and waits for it in
 * a local event loop. While it runs, FScheduling disables the buttons and blocks both closing and
 * reject. Execute returns Done, which these paths set.
 */
#include "ui/dialogs/SimpleBatchFileCreateDlg.h"

#include "base/AppConfigUtils.h"
#include "base/log/LogUtils.h"
#include "convert/session/BatchOptions.h"
#include "platform/rtl/Files.h"
#include "ui/forms/GuardedSlot.h"
#include "ui/forms/Prompter.h"
#include "ui/forms/TextViewerForm.h"
#include "ui_SimpleBatchFileCreateDlg.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QProcess>

#include <filesystem>

namespace {

/// The folder of the name an edit holds, or the documents folder.
std::string StartFolder(const TFileNameEdit& edit) {
  const std::string folder = rtl::ExtractFilePath(edit.text().toStdString());
  // A folder that no longer exists falls back to the documents folder, so the file dialog does not
  // start in a missing path.
  return !folder.empty() && rtl::DirectoryExists(folder) ? folder : GetDocumentsFolder();
}

} // namespace

TSimpleBatchFileCreateDlg::TSimpleBatchFileCreateDlg(QWidget* parent)
    : TBatchFileCreateDlg(parent), Viewer(ShowInTextViewer), ui(std::make_unique<Ui::TSimpleBatchFileCreateDlg>()) {
  ui->setupUi(this);
  ui->LblBatchFile->setText(QStringLiteral("Batch File"));
  setWindowTitle(QStringLiteral("Create Batch File"));
  SetEdits(*ui->edtSessionFile, *ui->edtLogFile, *ui->edtBatchFile);
  // All three edits start as optional; the session file alone is then made required.
  for (TFileNameEdit* edit : {ui->edtSessionFile, ui->edtLogFile, ui->edtBatchFile}) {
    edit->MustExist = false;
    edit->InitialDir = GetDocumentsFolder();
  }
  ui->edtSessionFile->MustExist = true;
  ui->edtLogFile->Filter = "Log Files (*.log)|*.log";
  // Without a scheduler program there is nothing to schedule with.
  ui->BtnScheduleTask->setVisible(!ReadAppSetting(kTaskSchedulerSetting).empty());
  connect(ui->BtnOK, &QPushButton::clicked, this, [this] { RunGuarded([this] { Create(); }); });
  connect(ui->BtnScheduleTask, &QPushButton::clicked, this, [this] { RunGuarded([this] { CreateAndSchedule(); }); });
  connect(ui->BtnCancel, &QPushButton::clicked, this, [this] { reject(); });
}

TSimpleBatchFileCreateDlg::~TSimpleBatchFileCreateDlg() = default;

bool TSimpleBatchFileCreateDlg::Execute() {
  exec();
  return Done;
}

// The session filter takes the extension of the name currently in its edit, and each edit's file
// dialog then starts in that edit's own folder.
void TSimpleBatchFileCreateDlg::SetFileFilters() {
  const std::string ext = rtl::ExtractFileExt(edtSessionFile->text().toStdString());
  edtSessionFile->Filter = "Session File (*" + ext + ")|*" + ext;
  edtBatchFile->Filter = "Batch File (*.sh)|*.sh";
  for (TFileNameEdit* edit : {edtSessionFile, edtLogFile, edtBatchFile}) edit->InitialDir = StartFolder(*edit);
}

bool TSimpleBatchFileCreateDlg::ApplyAndCreate() {
  TBatchOptions& options = *BatchFileOptions();
  options.SessionFile = edtSessionFile->text().toStdString();
  options.LogFile = edtLogFile->text().toStdString();
  options.BatchFile = edtBatchFile->text().toStdString();
  // A failed check writes nothing and leaves the dialog open for correction.
  if (!options.Validate()) {
    GetPrompter().ShowMessage(TMessageKind::Warning, options.ErrorText);
    return false;
  }
  if (!AskToSavePasswords(options)) return false;
  options.CreateBatchFile();
  return true;
}

bool TSimpleBatchFileCreateDlg::AskToSavePasswords(TBatchOptions& options) {
  // Each side named here gets one line in the question; with none, nothing is asked.
  const std::vector<std::string> sides = options.SidesWithoutSavedPassword();
  if (sides.empty()) return true;
  std::string text;
  for (const std::string& side : sides) text += "The script cannot log on to " + side + " without a saved password.\n";
  text += "\nSave the password with the session? (No makes the script as it is.)";
  // Any answer other than Yes or No, such as Cancel, stops before the script is written.
  switch (GetPrompter().AskYesNoCancel("Create Batch File", text)) {
  case TAnswer::Yes:
    options.SavePasswords();
    return true;
  case TAnswer::No:
    return true;
  default:
    return false;
  }
}

void TSimpleBatchFileCreateDlg::Create() {
  if (!ApplyAndCreate()) return;
  const std::string batchFile = BatchFileOptions()->BatchFile;
  GetPrompter().ShowMessage(TMessageKind::Information, "File " + batchFile + " Created.");
  Done = true;
  // The preview goes through Viewer, which the constructor sets to ShowInTextViewer and a caller
  // may replace.
  PreviewTextFile(batchFile, 0, Viewer);
  accept();
}

void TSimpleBatchFileCreateDlg::CreateAndSchedule() {
  if (!ApplyAndCreate()) return;
  const std::string program = ReadAppSetting(kTaskSchedulerSetting);
  Done = Schedule(program);
  // A failed scheduling leaves the dialog open, the batch file written, for another try.
  if (Done) accept();
}

bool TSimpleBatchFileCreateDlg::Schedule(const std::string& program) {
  // The scheduler gets the script as one argument: a relative batch name "out/run.sh" with working
  // folder "/home/u" is passed as "application=/home/u/out/run.sh".
  const std::string script = std::filesystem::absolute(BatchFileOptions()->BatchFile).lexically_normal().string();
  QProcess process;
  process.setProgram(QString::fromStdString(program));
  process.setArguments({QString::fromStdString("application=" + script)});
  // Its output is thrown away, so only the exit status decides success.
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  // Set before start so the buttons are already disabled; a failed start undoes it at once.
  SetScheduling(true);
  process.start();
  if (!process.waitForStarted()) {
    SetScheduling(false);
    GetPrompter().ShowMessage(TMessageKind::Error,
                              "Can not start task scheduler " + program + ": " + process.errorString().toStdString());
    return false;
  }
  // Waiting in an event loop keeps the dialog painting while the scheduler runs.
  QEventLoop loop;
  connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
  // The process may already have finished before the connection was made, and then finished would
  // never quit the loop, so the loop is skipped. User input is held back during the wait.
  if (process.state() != QProcess::NotRunning) loop.exec(QEventLoop::ExcludeUserInputEvents);
  SetScheduling(false);
  // A crashed scheduler is reported as exit code -1, so it never counts as success.
  const int exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  if (exitCode == 0) return true;
  GetPrompter().ShowMessage(TMessageKind::Error,
                            "Task scheduler " + program + " ended with exit code " + std::to_string(exitCode) + ".");
  return false;
}

void TSimpleBatchFileCreateDlg::SetScheduling(bool scheduling) {
  FScheduling = scheduling;
  for (QPushButton* button : {ui->BtnOK, ui->BtnScheduleTask, ui->BtnCancel}) button->setEnabled(!scheduling);
}

// While scheduling, a close request is ignored; otherwise the base class handles it.
void TSimpleBatchFileCreateDlg::closeEvent(QCloseEvent* event) {
  if (FScheduling)
    event->ignore();
  else
    TBatchFileCreateDlg::closeEvent(event);
}

// Ignored while scheduling. Otherwise Done is cleared, so Execute returns false even when a failed
// scheduling has already written the script.
void TSimpleBatchFileCreateDlg::reject() {
  if (FScheduling) return;
  Done = false;
  TBatchFileCreateDlg::reject();
}
