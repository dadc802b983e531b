#pragma once

#include <QDialog>

#include <memory>
#include <string>

class QMenu;
class QToolButton;
class QWidget;
class TLinkLabel;
class TMRUListFileStore;
namespace Ui {
class TStartTaskDlg;
} // namespace Ui

/// Offers the four wizards and the recently saved session files; closes with a task code for
/// the main window: "ImportTable", "SessionAll", "SessionAll|" + a saved file name, and so on,
/// or empty after Close.
class TStartTaskDlg : public QDialog {
  Q_OBJECT

public:
  /// savedTasks is the session manager's list of saved files, newest first; read at creation.
  TStartTaskDlg(const TMRUListFileStore& savedTasks, QWidget* parent = nullptr);
  ~TStartTaskDlg() override;

  const std::string& GetTaskCode() const { return FTaskCode; }
  /// The menu of recent files of one kind: "Table", "Query", "All" or "Similar".
  QMenu& SessionMenu(const std::string& kind) const;

  /// "ShowTaskListOnLaunch": missing, garbage or a settings file that cannot be read count as true.
  static bool ShowOnLaunch();

private:
  void FillSessionMenus(const TMRUListFileStore& savedTasks);
  void ConnectLink(TLinkLabel& label, QToolButton& picture, const char* code);
  void Choose(const std::string& code);
  void chkNotShowClick();

  std::unique_ptr<Ui::TStartTaskDlg> ui;
  QMenu* pmTableSessions;
  QMenu* pmQuerySessions;
  QMenu* pmAllSessions;
  QMenu* pmSimilarSessions;
  std::string FTaskCode;
};
