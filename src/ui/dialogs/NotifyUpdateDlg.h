#pragma once

#include <QDialog>

#include <memory>
#include <string>

namespace Ui {
class TNotifyUpdateDlg;
} // namespace Ui

/// Tells the result of an update check: an update with its download page, the latest version
/// with the update-news page, or why the check failed. Nothing happens while no update-check
/// address is set up.
class TNotifyUpdateDlg : public QDialog {
  Q_OBJECT

public:
  explicit TNotifyUpdateDlg(QWidget* parent = nullptr);
  ~TNotifyUpdateDlg() override;

  /// The automatic check when the main window comes up: shows the dialog only for an update.
  static void AutoCheck(QWidget* parent);
  /// "Check Update": checks whatever the settings say and always shows the result.
  static void ManualCheck(QWidget* parent);

  void ShowUpdate();
  void ShowLatest();
  void ShowFailed(const std::string& reason);

private:
  void ShowTexts(const std::string& header, const std::string& notify, const std::string& link);
  void chkNotShowClick();
  void lblLinkClick();

  std::unique_ptr<Ui::TNotifyUpdateDlg> ui;
};
