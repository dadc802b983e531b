#pragma once

#include <QDialog>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QWidget;
namespace Ui {
class TExceptionReportDlg;
} // namespace Ui

/// The text shown for a message: a few kinds of failure get a short name, others show whole.
std::string ClassifyExceptionMessage(const std::string& message);

/// Saves a picture of the program's own active window (else its first visible window), as Qt
/// draws it, to fileName as a JPEG readable by the user only. False when there is no window or
/// the file cannot be written.
bool CaptureScreen(const std::string& fileName);

/// Shows an error with what a report would send, and sends it to the maker's web server
/// ("ExceptionReportUrl" of the settings) only when the user asks; without that address there is
/// nothing to send with. What is shown is exactly what is sent.
class TExceptionReportDlg : public QDialog {
  Q_OBJECT

public:
  /// Takes the debug log once: the text shown is the text sent.
  explicit TExceptionReportDlg(QWidget* parent = nullptr);
  ~TExceptionReportDlg() override;

  void SetMessage(const std::string& message);
  /// Loads the picture; an empty name (no picture) unchecks "Include Screenshot".
  void SetScreenshot(const std::string& fileName);
  /// Classifies the message, fills the fields and shows the dialog modally.
  void Execute();
  bool GetSent() const { return FSent; }
  /// The form fields as they are posted, in order.
  std::vector<std::pair<std::string, std::string>> GetReportFields() const;

  /// Fills the fields and the view of them; Execute calls it before showing.
  void Prepare();

private:
  /// Puts the message and what a report would carry on the clipboard.
  void CopyReport() const;
  void SendReport();
  void SendAndClose();

  std::unique_ptr<Ui::TExceptionReportDlg> ui;
  bool FSent = false;
  std::string FScreenshotFileName;
  std::string FMessage;
  std::string FLogText;
  std::vector<std::pair<std::string, std::string>> FReportFields;
  std::string FServerAnswer;
};

/// The whole report: picture, dialog, and thanks after a sent report. Goes through the
/// process-wide presenter. Without a QApplication, or off its thread, the message goes to stderr.
/// A report raised while one is shown is only logged.
void ShowExceptionReport(const std::string& message);

/// Where the report's "info" takes its system information from; the application object sets it.
void SetExceptionReportSystemInfo(std::function<std::string()> systemInfo);

/// Replaces the report's presentation for its lifetime, so that window tests record reports.
class TScopedExceptionReportPresenter {
public:
  explicit TScopedExceptionReportPresenter(std::function<void(const std::string&)> presenter);
  ~TScopedExceptionReportPresenter();
  TScopedExceptionReportPresenter(const TScopedExceptionReportPresenter&) = delete;
  TScopedExceptionReportPresenter& operator=(const TScopedExceptionReportPresenter&) = delete;

private:
  std::function<void(const std::string&)> FPrevious;
};
