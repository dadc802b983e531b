/*
 * Shows the session's description and moves the row window, skip count, error allowance and log
 * file between the controls and the session options. BindControls wires the controls, whether from
 * this page's form or from a derived page's own, and must run before FControls is used. Before
 * Next, CheckLogFile resolves the log name, compares it with the data files and SQLite databases
 * of both sides and with the session file, and only then touches the file system.
 */
#include "ui/pages/SimpleSummaryDlg.h"

#include "base/DBKind.h"
#include "base/log/Clock.h"
#include "base/log/LogUtils.h"
#include "base/text/SameFile.h"
#include "convert/dest/DestSetOptions.h"
#include "convert/dest/FileDestOptions.h"
#include "convert/dest/TableDestOptions.h"
#include "convert/options/ConvertMiscOptions.h"
#include "convert/options/ConvertRowsSelectOptions.h"
#include "convert/source/FileSourceOptions.h"
#include "convert/source/SourceSetOptions.h"
#include "convert/task/ConvertSession.h"
#include "db/DBObjectFactory.h"
#include "platform/dac/Connection.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Files.h"
#include "ui/forms/FileNameEdit.h"
#include "ui/forms/Prompter.h"
#include "ui/published/DBGlobalStore.h"
#include "ui/published/PublishedClock.h"
#include "ui_SimpleSummaryDlg.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QSpinBox>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

/// The SQLite database file a side is logged on to; empty for other kinds or no logon.
std::string SqliteDatabase(const TDBObjectFactory* factory) {
  if (!factory || factory->GetDBType() != DBTypeSqlite) return {};
  return factory->GetConnection().Database();
}

/// Why the file cannot be appended to, or empty. A file that is not there yet is made and
/// removed again, so that a refused name leaves nothing behind.
std::string AppendFailure(const std::string& fileName) {
  const bool existed = ::access(fileName.c_str(), F_OK) == 0;
  // On a new file O_EXCL fails rather than open a file that appeared after the access check, so
  // only a file made by this call is unlinked below; O_APPEND leaves an existing log's contents
  // untouched.
  const int fd = ::open(fileName.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | (existed ? 0 : O_CREAT | O_EXCL), 0600);
  if (fd < 0) return std::strerror(errno);
  ::close(fd);
  if (!existed) ::unlink(fileName.c_str());
  return {};
}

} // namespace

TSimpleSummaryDlg::TSimpleSummaryDlg() : TSimpleSummaryDlg(TOwnForm{}) {
  // The form is set up on the wizard's work panel before its widgets are bound; a derived page
  // using the TOwnForm constructor must call BindControls itself.
  ui = std::make_unique<Ui::TSimpleSummaryDlg>();
  ui->setupUi(&WorkPanel());
  BindControls(
      {ui->memSummary, ui->cbbConvertRows, ui->edtConvertRows, ui->edtSkipRows, ui->edtErrorsToAllow, ui->edtLogFile});
}

TSimpleSummaryDlg::TSimpleSummaryDlg(TOwnForm) {}

TSimpleSummaryDlg::~TSimpleSummaryDlg() = default;

void TSimpleSummaryDlg::BindControls(const TSummaryControls& controls) {
  FControls = controls;
  FControls.LogFile->Filter = "Log files (*.log)|*.log|All Files (*.*)|*.*";
  FControls.LogFile->MustExist = false;
  FControls.LogFile->InitialDir = GetDocumentsFolder();
  // The default log is the settings folder, then the current date as yyyymmdd, then ".log", so
  // each day gets its own file.
  FControls.LogFile->setText(
      QString::fromStdString(GetAppConfigFolder() + rtl::FormatDateTime("yyyymmdd", PublishedClock().Now()) + ".log"));
  // Stays hidden until the combo's text means a partial row window.
  FControls.Rows->hide();
  connect(FControls.ConvertRows, &QComboBox::currentTextChanged, this, [this] { ConvertRowsChange(); });
}

void TSimpleSummaryDlg::ConvertRowsChange() {
  FControls.Rows->setVisible(RowsWindowOfText(FControls.ConvertRows->currentText().toStdString()) == TRowsWindow::Part);
}

void TSimpleSummaryDlg::LoadFromSession() {
  FControls.Summary->setPlainText(QString::fromStdString(Session->GetDescription()));
  if (!FromSession) return;
  const TConvertRowsSelectOptions& rows = *Session->RowsSelectOptions;
  const TConvertMiscOptions& misc = *Session->MiscOptions;
  FControls.ConvertRows->setCurrentIndex(
      FControls.ConvertRows->findText(QString::fromStdString(rows.LoadRowsType.Text())));
  // Called directly because setting an index the combo already has emits no text change, which
  // would leave the row count's visibility as it was.
  ConvertRowsChange();
  FControls.Rows->setValue(rows.LoadRows);
  FControls.SkipRows->setValue(rows.SkipRows);
  FControls.ErrorsToAllow->setValue(misc.ErrorsToAllow);
  FControls.LogFile->setText(QString::fromStdString(misc.LogFile));
}

void TSimpleSummaryDlg::SaveToSession() {
  TConvertRowsSelectOptions& rows = *Session->RowsSelectOptions;
  rows.LoadRowsType = FControls.ConvertRows->currentText().toStdString();
  // All stores 0, whatever the hidden spin box holds.
  rows.LoadRows = rows.LoadRowsType.Value() != TRowsWindow::All ? FControls.Rows->value() : 0;
  rows.SkipRows = FControls.SkipRows->value();
  Session->MiscOptions->ErrorsToAllow = FControls.ErrorsToAllow->value();
  Session->MiscOptions->LogFile = LogFilePath(FControls.LogFile->text().toStdString());
}

std::string TSimpleSummaryDlg::LogFilePath(const std::string& name) {
  // Only a name without "/" is placed in the settings folder: "run.log" becomes the settings
  // folder followed by "run.log", while "logs/run.log" is kept as given.
  if (name.empty() || name.find('/') != std::string::npos) return name;
  return GetAppConfigFolder() + name;
}

std::string TSimpleSummaryDlg::CheckLogFile(const std::string& logFile) const {
  const std::string path = LogFilePath(logFile);
  // An empty name means no log file and is accepted without any file check.
  if (path.empty()) return {};
  std::vector<std::string> sources = {SqliteDatabase(TDBGlobalStore::SourceDBObjectFactory)};
  if (const auto* file = dynamic_cast<const TFileSourceOptions*>(Session->SourceSetOptions->SourceOptions.get()))
    sources.push_back(file->GetSourceFile());
  for (const std::string& source : sources)
    if (IsSameFile(path, source)) return "Log file can not same as source data file.";
  std::vector<std::string> dests = {SqliteDatabase(TDBGlobalStore::TargetDBObjectFactory)};
  const TDestOptions* dest = Session->DestSetOptions->DestOptions.get();
  if (const auto* file = dynamic_cast<const TFileDestOptions*>(dest)) dests.push_back(file->GetDestFile());
  // A table destination adds a file only when it writes an SQL file instead of loading.
  if (const auto* table = dynamic_cast<const TTableDestOptions*>(dest); table && table->IsSaveToSqlFile())
    dests.push_back(table->GetSaveToSqlFile());
  for (const std::string& destFile : dests)
    if (IsSameFile(path, destFile)) return "Log file can not same as dest data file.";
  if (IsSameFile(path, Session->FileName)) return "Log file can not same as session file.";
  // The settings folder is the program's own: it is made when missing, as the run would.
  if (path == GetAppConfigFolder() + rtl::ExtractFileName(path)) rtl::ForceDirectories(GetAppConfigFolder());
  // Runs last, so a name refused for a clash is never opened or created.
  if (const std::string failure = AppendFailure(path); !failure.empty())
    return "Can not write log file " + path + ": " + failure;
  return {};
}

bool TSimpleSummaryDlg::ValidatePage() {
  const std::string refusal = CheckLogFile(FControls.LogFile->text().toStdString());
  if (refusal.empty()) return true;
  // The page stays, with focus on the log field so the name can be corrected.
  GetPrompter().ShowMessage(TMessageKind::Warning, refusal);
  FControls.LogFile->setFocus();
  return false;
}
