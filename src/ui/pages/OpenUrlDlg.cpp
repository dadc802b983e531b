/*
 * Runs the page that downloads a source file from an address into a local file and records both in
 * the file source options. Typing an address proposes a file in the settings folder's
 * "downloads/". The download button checks the input, runs TFileDownloader under RunBusy, and
 * records the address and file only when the download returns complete. ValidatePage lets Next
 * pass only when those records match the address and file now shown. HideUrlPassword keeps an
 * address's password out of any error shown.
 */
#include "ui/pages/OpenUrlDlg.h"

#include "base/log/LogUtils.h"
#include "base/text/SameFile.h"
#include "base/text/StringUtils.h"
#include "base/text/TextFiles.h"
#include "base/web/WebUtils.h"
#include "convert/files/FileDownloader.h"
#include "convert/progress/GUIProgressMonitor.h"
#include "convert/source/FileSourceOptions.h"
#include "convert/source/SourceSetOptions.h"
#include "convert/task/ConvertSession.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/StringReplace.h"
#include "ui/forms/FileNameEdit.h"
#include "ui/forms/Prompter.h"
#include "ui/pages/ProgressWidgets.h"
#include "ui/published/PublishedClock.h"
#include "ui_OpenUrlDlg.h"
#include "ui_WizardDlg.h"

#include <QApplication>
#include <QPushButton>

#include <filesystem>

namespace {

/// Whether path lies inside folder (a folder name with its trailing "/"), links resolved.
bool IsInside(const std::string& path, const std::string& folder) {
  // Trailing slashes are stripped so that exactly one "/" is appended after resolving: "/cfg/"
  // becomes "/cfg", and "/cfg/" is the prefix tested. This keeps a sibling like "/cfgx/a" from
  // counting as inside.
  std::string base = folder;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  std::error_code error;
  const std::string resolved = std::filesystem::weakly_canonical(path, error).string();
  return resolved.starts_with(std::filesystem::weakly_canonical(base, error).string() + "/");
}

} // namespace

std::string HideUrlPassword(const std::string& message, const std::string& url) {
  const std::size_t scheme = url.find("://");
  if (scheme == std::string::npos) return message;
  const std::size_t hostStart = scheme + 3;
  const std::size_t at = url.find('@', hostStart);
  const std::size_t slash = url.find('/', hostStart);
  // An '@' that comes only after the first '/' belongs to the path, not to user information.
  if (at == std::string::npos || (slash != std::string::npos && slash < at)) return message;
  const std::size_t colon = url.find(':', hostStart);
  // No colon before '@' means a user without a password; a colon right before '@' means an empty
  // one. Both leave the message as it is.
  if (colon == std::string::npos || colon > at || colon + 1 == at) return message;
  return rtl::StringReplace(message, url.substr(colon + 1, at - colon - 1), "***");
}

TOpenUrlDlg::TOpenUrlDlg(std::string sourceType)
    : SourceType(std::move(sourceType)), ui(std::make_unique<Ui::TOpenUrlDlg>()),
      FMonitor(std::make_unique<TGUIProgressMonitor>(PublishedClock())),
      FDownloader(std::make_unique<TFileDownloader>(PublishedClock())) {
  ui->setupUi(&WorkPanel());
  FDisplay = std::make_unique<TProgressDisplay>(*ui->pgSaveFile, *ui->lblMessage, *ui->lblNotify, *ui->lblPercent);
  FMonitor->SetControls(&FDisplay->Bar, &FDisplay->Status, &FDisplay->Message, &FDisplay->Percent);
  FMonitor->SetUnit("bytes");
  FDownloader->SetProgressMonitor(FMonitor.get());
  ui->edtSaveToFileName->MustExist = false;
  ui->edtSaveToFileName->InitialDir = GetDocumentsFolder();
  // Each edit of the address replaces the "Save To" file with a new proposal.
  connect(ui->edtUrl, &QLineEdit::textChanged, this,
          [this] { ui->edtSaveToFileName->setText(QString::fromStdString(ProposedFileName(Url()))); });
  connect(ui->btnSaveFile, &QPushButton::clicked, this, [this] { RunFrameSlot([this] { SaveFileClick(); }); });
  connect(ui->btnStopSave, &QPushButton::clicked, this, [this] { FDownloader->Stop(); });
}

TOpenUrlDlg::~TOpenUrlDlg() = default;

std::string TOpenUrlDlg::Url() const { return rtl::Trim(ui->edtUrl->text().toStdString()); }

std::string TOpenUrlDlg::SaveToFileName() const { return rtl::Trim(ui->edtSaveToFileName->text().toStdString()); }

std::string TOpenUrlDlg::ProposedFileName(const std::string& url) const {
  std::string name = ExtractUrlFileName(url);
  // Example: if the address's file name comes back as "report.csv?x=1", it becomes "report.csv",
  // then "report", and with source type "Csv" the result is the settings folder +
  // "downloads/report.csv".
  if (name.find('?') != std::string::npos) name = TextBefore(name, "?");
  if (name.empty()) name = "a";
  name = FileNameWithoutExt(name);
  // "Excel" is mapped to "xls"; every other type is lowercased into its extension.
  const std::string extension = SourceType == "Excel" ? "xls" : rtl::LowerCase(SourceType);
  return GetAppConfigFolder() + "downloads/" + name + "." + extension;
}

void TOpenUrlDlg::LoadFromSession() {
  FSourceOptions = dynamic_cast<TFileSourceOptions*>(Session->SourceSetOptions->SourceOptions.get());
  // Only the source options pointer is bound on a later entry; the fields are filled only on a
  // load from the session.
  if (!FSourceOptions) throw rtl::EUsageError("TOpenUrlDlg.LoadFromSession", "the source is no file");
  if (!FromSession) return;
  // Setting the address fires textChanged, which proposes a file name. The stored file is set
  // afterwards so that it replaces the proposal; with no stored address, the proposal stays.
  ui->edtUrl->setText(QString::fromStdString(FSourceOptions->SourceUrl));
  if (!FSourceOptions->SourceUrl.empty())
    ui->edtSaveToFileName->setText(QString::fromStdString(FSourceOptions->GetSourceFile()));
}

void TOpenUrlDlg::SaveToSession() {
  FSourceOptions->SourceUrl = Url();
  FSourceOptions->SetSourceFile(SaveToFileName());
}

bool TOpenUrlDlg::ValidateInput() {
  const auto refuse = [](const std::string& text, QWidget* control) {
    GetPrompter().ShowMessage(TMessageKind::Warning, text);
    control->setFocus();
    return false;
  };
  if (Url().empty()) return refuse("Please enter URL.", ui->edtUrl);
  const std::string file = SaveToFileName();
  if (file.empty()) return refuse("Please enter \"Save To\" filename.", ui->edtSaveToFileName);
  // The settings folder holds the program's own files (settings, logons, known hosts): a
  // download may only go into its "downloads/".
  const std::string programFolder = GetAppConfigFolder();
  // The first check limits the refusal to the settings folder; the second still allows its
  // "downloads/".
  if (IsInside(file, programFolder) && !IsInside(file, programFolder + "downloads/"))
    return refuse(file + " belongs to the program; please choose another \"Save To\" file.", ui->edtSaveToFileName);
  return true;
}

void TOpenUrlDlg::SetDownloading(bool downloading) {
  ui->btnSaveFile->setEnabled(!downloading);
  ui->btnStopSave->setEnabled(downloading);
  ui->edtUrl->setEnabled(!downloading);
  ui->edtSaveToFileName->setEnabled(!downloading);
  Frame().btnNext->setEnabled(!downloading);
  Frame().btnBack->setEnabled(!downloading);
  // Each true call pushes a wait cursor, which a later false call pops. SaveFileClick therefore
  // pairs them on both the normal and the error path.
  if (downloading)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

void TOpenUrlDlg::SaveFileClick() {
  if (!ValidateInput()) return;
  const std::string url = Url();
  const std::string file = SaveToFileName();
  // Cleared first, so a stopped, failed or incomplete download leaves Next refused until a later
  // download completes.
  FCompleteUrl.clear();
  FCompleteFile.clear();
  SetDownloading(true);
  try {
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    bool complete = false;
    // RunBusy is also given Stop as the way to end the download early.
    RunBusy([&] { complete = FDownloader->Download(url, file); }, [this] { FDownloader->Stop(); });
    if (complete) {
      FCompleteUrl = url;
      FCompleteFile = file;
    }
  } catch (const std::exception& error) {
    // Controls are enabled and the cursor restored before the message is shown. The message is
    // passed through HideUrlPassword so the address's password is not displayed.
    SetDownloading(false);
    GetPrompter().ShowMessage(TMessageKind::Error, HideUrlPassword(error.what(), url));
    return;
  }
  SetDownloading(false);
}

bool TOpenUrlDlg::ValidatePage() {
  if (!ValidateInput()) return false;
  const std::string file = SaveToFileName();
  if (!rtl::FileExists(file)) {
    GetPrompter().ShowMessage(TMessageKind::Warning, "File " + file + " not exists.");
    ui->edtSaveToFileName->setFocus();
    return false;
  }
  // IsSameFile lets another spelling of the downloaded path pass, while an address edited after
  // the download fails the check.
  if (FCompleteUrl != Url() || FCompleteFile.empty() || !IsSameFile(FCompleteFile, file)) {
    GetPrompter().ShowMessage(TMessageKind::Warning, "Download not complete, please try again.");
    ui->edtSaveToFileName->setFocus();
    return false;
  }
  return true;
}
