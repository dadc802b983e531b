/*
 * Shows error reports on the GUI thread. ShowExceptionReport prints to standard error when there
 * is no QApplication or the caller is on another thread; otherwise it hands the message to a
 * replaceable presenter. The default presenter allows one report at a time, saves an owner-only
 * screenshot of the program's window into the config folder, and runs the dialog. With a report
 * address set, the dialog can post the fields, with log and screenshot when checked; without one
 * it only offers copying the text. Setters replace the system-info text and, for a scope, the
 * presenter.
 */
#include "ui/dialogs/ExceptionReportDlg.h"

#include "base/AppConfigUtils.h"
#include "base/AppVersion.h"
#include "base/log/DebugHelper.h"
#include "base/log/Log.h"
#include "base/log/LogUtils.h"
#include "base/web/WebUtils.h"
#include "platform/rtl/Convert.h"
#include "ui/forms/Prompter.h"
#include "ui/forms/WebAddress.h"
#include "ui_ExceptionReportDlg.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QPixmap>
#include <QThread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <exception>
#include <filesystem>
#include <iostream>

namespace {

constexpr int kJpegQuality = 70;
constexpr TWebLimits kReportLimits{10, 60, 64 * 1024};

// Trimmed, so an address of only spaces counts as none and turns sending off.
std::string ReportUrl() { return rtl::Trim(ReadAppSetting("ExceptionReportUrl")); }

std::function<std::string()>& SystemInfo() {
  // Defaults to the OS name; SetExceptionReportSystemInfo replaces it.
  static std::function<std::string()> systemInfo = [] { return GetOSName(); };
  return systemInfo;
}

// Prefers a modal dialog, then the active window, then the first visible top-level window; with
// none, no screenshot is taken.
QWidget* ProgramWindow() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  if (QWidget* active = QApplication::activeWindow()) return active;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->isVisible() && widget->isWindow()) return widget;
  }
  return nullptr;
}

bool WritePrivateFile(const std::string& fileName, const QByteArray& bytes) {
  // The file is created readable and writable by the owner only, and O_TRUNC drops any older
  // content.
  const int fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) return false;
  // An older file may have been readable by others.
  bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
  qsizetype done = 0;
  while (ok && done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<std::size_t>(bytes.size() - done));
    // A zero or failed write stops the loop and the file counts as not written; partial writes go
    // on from where they stopped.
    ok = n > 0;
    done += ok ? n : 0;
  }
  return ::close(fd) == 0 && ok;
}

bool& ReportShown() {
  static bool shown = false;
  return shown;
}

void PresentReport(const std::string& message) {
  // A report raised while one is on screen, for instance from an event handled inside its modal
  // loop, is only logged.
  if (ReportShown()) {
    TLog::GetDefaultLogger().Info("ShowExceptionReport while a report is shown: " + message);
    return;
  }
  ReportShown() = true;
  // Clears the flag whenever the function leaves, an exception included.
  struct TReset {
    ~TReset() { ReportShown() = false; }
  } reset;
  const std::string screenshot = GetAppConfigFolder() + "screenshot.jpg";
  std::error_code ignored;
  // Errors are ignored: if the folder cannot be made, the capture fails and the dialog shows no
  // picture.
  std::filesystem::create_directories(GetAppConfigFolder(), ignored);
  const bool captured = CaptureScreen(screenshot);
  TExceptionReportDlg dialog;
  dialog.SetMessage(message);
  dialog.SetScreenshot(captured ? screenshot : std::string());
  dialog.Execute();
  if (dialog.GetSent()) GetPrompter().ShowMessage(TMessageKind::Information, "Thanks for your report.");
}

std::function<void(const std::string&)>& Presenter() {
  static std::function<void(const std::string&)> presenter = &PresentReport;
  return presenter;
}

} // namespace

std::string ClassifyExceptionMessage(const std::string& message) {
  // Known prefixes collapse to a short category; the MongoDB client-library case keeps the message
  // and adds a hint.
  if (message.starts_with("Assertion failure")) return "Assertion failure";
  if (message.starts_with("Access violation")) return "Memory Error";
  if (message.find("UniDAC") != std::string::npos) return "Database Error";
  if (message.find("Cannot load client library") != std::string::npos && message.find("libmongoc") != std::string::npos)
    return message + rtl::CRLF + rtl::CRLF + "You need to install the MongoDB C Driver.";
  return message;
}

bool CaptureScreen(const std::string& fileName) {
  QWidget* window = ProgramWindow();
  if (!window) return false;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // The window's pixels are encoded to JPEG in memory and written only when the encoding succeeds.
  if (!window->grab().save(&buffer, "JPG", kJpegQuality)) return false;
  return WritePrivateFile(fileName, bytes);
}

TExceptionReportDlg::TExceptionReportDlg(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TExceptionReportDlg>()), FLogText(TDebugHelper::GetText()) {
  ui->setupUi(this);
  ui->MemLog->setPlainText(QString::fromStdString(FLogText));
  ui->LblLink->hide();
  const bool canSend = !ReportUrl().empty();
  ui->OKBtn->setVisible(canSend);
  ui->LblNotify->setVisible(canSend);
  // Without an address nothing goes anywhere: the message shows with Copy and Close only.
  ui->btnCopy->setVisible(!canSend);
  ui->lblNotSent->setVisible(!canSend);
  // The fields, screenshot and log controls only serve sending, so they are hidden without an
  // address.
  for (QWidget* widget : std::initializer_list<QWidget*>{ui->lblFields, ui->memFields, ui->ChkScreenshot,
                                                         ui->ImgScreenshot, ui->ChkLog, ui->MemLog})
    widget->setVisible(canSend);
  connect(ui->btnCopy, &QPushButton::clicked, this, [this] { CopyReport(); });
  // The checkboxes show or hide their preview, but never while sending is off.
  connect(ui->ChkScreenshot, &QCheckBox::toggled, ui->ImgScreenshot,
          [this, canSend](bool checked) { ui->ImgScreenshot->setVisible(canSend && checked); });
  connect(ui->ChkLog, &QCheckBox::toggled, ui->MemLog,
          [this, canSend](bool checked) { ui->MemLog->setVisible(canSend && checked); });
  connect(ui->OKBtn, &QPushButton::clicked, this, [this] {
    SendReport();
    // The dialog stays open after a failed send, so the user can retry or cancel.
    if (FSent) accept();
  });
  connect(ui->LblNotify, &TLinkLabel::clicked, this, [this] { SendAndClose(); });
  connect(ui->ImgScreenshot, &TLinkLabel::clicked, this, [this] { OpenLocalFile(FScreenshotFileName); });
  connect(ui->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

TExceptionReportDlg::~TExceptionReportDlg() = default;

void TExceptionReportDlg::SetMessage(const std::string& message) { FMessage = message; }

void TExceptionReportDlg::SetScreenshot(const std::string& fileName) {
  FScreenshotFileName = fileName;
  const QPixmap picture(QString::fromStdString(fileName));
  // The box starts checked only when a file was given and loads as a picture; a file that does not
  // load also disables it.
  ui->ChkScreenshot->setChecked(!fileName.empty() && !picture.isNull());
  ui->ChkScreenshot->setEnabled(!picture.isNull());
  if (!picture.isNull())
    ui->ImgScreenshot->setPixmap(
        picture.scaled(ui->ImgScreenshot->minimumSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TExceptionReportDlg::Prepare() {
  ui->memMessage->setPlainText(QString::fromStdString(ClassifyExceptionMessage(FMessage)));
  // FMessage goes out unchanged in msg and info, while the dialog shows the classified text.
  FReportFields = {
      {"app_name", std::string(kProductName)},
      {"os_version", GetOSName()},
      {"app_version", GetFullAppVersion()},
      {"info", "Exception: " + FMessage + rtl::CRLF + rtl::CRLF + "System Info: " + SystemInfo()()},
      {"msg", FMessage},
  };
  std::string shown;
  for (const auto& [name, value] : FReportFields) shown += name + "=" + value + "\n";
  ui->memFields->setPlainText(QString::fromStdString(shown));
}

void TExceptionReportDlg::Execute() {
  Prepare();
  exec();
}

std::vector<std::pair<std::string, std::string>> TExceptionReportDlg::GetReportFields() const {
  auto fields = FReportFields;
  // The log field is always present, empty when its box is unchecked, and is added only here, so
  // the memFields preview leaves it out.
  fields.emplace_back("log", ui->ChkLog->isChecked() ? FLogText : std::string());
  return fields;
}

void TExceptionReportDlg::CopyReport() const {
  std::string text;
  for (const auto& [name, value] : GetReportFields()) text += name + "=" + value + "\n";
  QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

void TExceptionReportDlg::SendReport() {
  std::vector<net::HttpFormField> fields;
  for (auto& [name, value] : GetReportFields()) fields.push_back({name, value, {}});
  const bool withPicture = ui->ChkScreenshot->isChecked() && !FScreenshotFileName.empty();
  if (withPicture) fields.push_back({"screenshot", {}, FScreenshotFileName});
  try {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // When this throws, the handler restores the cursor and FSent stays false.
    FServerAnswer = HttpPostForm(ReportUrl(), fields, kReportLimits);
    QApplication::restoreOverrideCursor();
    FSent = true;
    // What was sent does not go out a second time with the next report.
    if (ui->ChkLog->isChecked()) TDebugHelper::Clear();
  } catch (const std::exception& error) {
    QApplication::restoreOverrideCursor();
    GetPrompter().ShowMessage(TMessageKind::Error, error.what());
  }
}

void TExceptionReportDlg::SendAndClose() {
  SendReport();
  // Closes even when the send failed; SendReport has already shown the error.
  accept();
}

void ShowExceptionReport(const std::string& message) {
  const auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
  // Widgets may only be made on the QApplication's thread, so otherwise the message only goes to
  // standard error.
  if (!application || QThread::currentThread() != application->thread()) {
    std::cerr << message << std::endl;
    return;
  }
  Presenter()(message);
}

void SetExceptionReportSystemInfo(std::function<std::string()> systemInfo) { SystemInfo() = std::move(systemInfo); }

TScopedExceptionReportPresenter::TScopedExceptionReportPresenter(std::function<void(const std::string&)> presenter)
    : FPrevious(std::move(Presenter())) {
  Presenter() = std::move(presenter);
}

TScopedExceptionReportPresenter::~TScopedExceptionReportPresenter() { Presenter() = std::move(FPrevious); }
