/*
 * Asks for the file a session is saved to and checks it before closing. Save and the batch button
 * both go through Close, which runs Validate. Validate completes the name, writes it back into the
 * edit, and accepts an existing session or empty file, or a place where an empty file can be
 * created. Run resets the results and shows the dialog; GetResult then reads the completed name,
 * the batch choice and whether the check created the file. RunSessionSaveDialog ties these steps
 * together.
 */
#include "ui/dialogs/SessionSaveDlg.h"

#include "base/log/LogUtils.h"
#include "base/text/TextFiles.h"
#include "convert/options/ConvertTypeOptions.h"
#include "convert/session/SessionSaver.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Files.h"
#include "ui/forms/GuardedSlot.h"
#include "ui/forms/Prompter.h"
#include "ui_SessionSaveDlg.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Case-insensitive suffix test; a tail longer than the text gives false before substr could be
// reached.
bool EndsWithNoCase(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && rtl::SameText(text.substr(text.size() - tail.size()), tail);
}

std::string BlanksToUnderscores(std::string name) {
  for (char& c : name)
    if (c == ' ') c = '_';
  return name;
}

/// True for a file that holds something other than a session: saving would overwrite it.
bool IsForeignFile(const std::string& name) {
  std::error_code error;
  const auto size = fs::file_size(name, error);
  // An empty file, or one whose section DetectSection recognises, counts as a session; a size that
  // cannot be read counts as not foreign.
  return !error && size > 0 && TConvertTypeOptions::DetectSection(name).empty();
}

} // namespace

TSessionSaveDlg::TSessionSaveDlg(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TSessionSaveDlg>()) {
  ui->setupUi(this);
  ui->BtnBatch->setText(QStringLiteral("Save && Make Batch File"));
  ui->edtSessionFile->MustExist = false;
  ui->edtSessionFile->InitialDir = GetDocumentsFolder();
  connect(ui->BtnSave, &QPushButton::clicked, this, [this] { RunGuarded([this] { Close(false); }); });
  connect(ui->BtnBatch, &QPushButton::clicked, this, [this] { RunGuarded([this] { Close(true); }); });
  // Cancel bypasses Validate, so no file is created.
  connect(ui->BtnCancel, &QPushButton::clicked, this, [this] {
    Saved = false;
    reject();
  });
}

TSessionSaveDlg::~TSessionSaveDlg() = default;

void TSessionSaveDlg::SetRequest(const TSessionSaveRequest& request) {
  ui->edtSessionFile->setText(QString::fromStdString(request.FileName));
  ui->edtSessionFile->Filter = request.Filter;
  FDefaultExt = request.DefaultExt;
  ui->LblSessionDesc->setText(QString::fromStdString(request.Description));
}

bool TSessionSaveDlg::Run() {
  Saved = false;
  MakeBatchFile = false;
  exec();
  return Saved;
}

void TSessionSaveDlg::GetResult(TSessionSaveRequest& request) const {
  request.FileName = ui->edtSessionFile->text().toStdString();
  request.MakeBatchFile = MakeBatchFile;
  request.CreatedFile = FCreatedFile;
}

// Example with FDefaultExt "uld": "my task" has no folder, so it becomes "my_task", gets the
// application config folder in front and then ".uld". "/tmp/a b.ULD" keeps its blank and its
// extension, which matches without case.
std::string TSessionSaveDlg::CompletedName(const std::string& name) const {
  std::string completed = name;
  if (rtl::ExtractFilePath(name).empty()) completed = BlanksToUnderscores(name);
  // Relative names, bare or not, live in the application's folder, never in the working folder.
  if (fs::path(completed).is_relative()) completed = GetAppConfigFolder() + completed;
  // Any other dot in the name ("2024.01") is part of the name, not the kind's extension.
  if (!FDefaultExt.empty() && !EndsWithNoCase(completed, "." + FDefaultExt)) completed += "." + FDefaultExt;
  return completed;
}

bool TSessionSaveDlg::Validate() {
  const std::string name = rtl::Trim(ui->edtSessionFile->text().toStdString());
  if (name.empty()) {
    Refuse("Please choose/enter Sessoin file.");
    return false;
  }
  const std::string completed = CompletedName(name);
  ui->edtSessionFile->setText(QString::fromStdString(completed));
  const std::string refusal = "Can not create Session file \"" + completed + "\": ";
  // An existing file is left untouched; only a foreign one is refused.
  if (rtl::FileExists(completed)) {
    if (IsForeignFile(completed)) {
      Refuse(refusal + "not a session file, please select another file.");
      return false;
    }
    return true;
  }
  // Tested on the typed name: a relative one was placed in the application folder, which may not
  // exist yet.
  if (fs::path(name).is_relative()) rtl::ForceDirectories(GetAppConfigFolder());
  if (const std::string error = CreateEmptyFile(completed); !error.empty()) {
    Refuse(refusal + error + ", please select another file.");
    return false;
  }
  // Tells the caller, through GetResult, that the empty file exists only because of this check.
  FCreatedFile = true;
  return true;
}

// Validate first: a refused name leaves the dialog open, with Saved and MakeBatchFile unchanged.
void TSessionSaveDlg::Close(bool makeBatchFile) {
  if (!Validate()) return;
  MakeBatchFile = makeBatchFile;
  Saved = true;
  accept();
}

void TSessionSaveDlg::Refuse(const std::string& message) {
  GetPrompter().ShowMessage(TMessageKind::Warning, message);
  ui->edtSessionFile->setFocus();
}

// GetResult runs even after a cancel, so request.FileName takes whatever the edit holds at that
// moment.
bool RunSessionSaveDialog(TSessionSaveRequest& request) {
  TSessionSaveDlg dialog;
  dialog.SetRequest(request);
  const bool saved = dialog.Run();
  dialog.GetResult(request);
  return saved;
}
