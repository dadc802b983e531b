#pragma once

#include <QMainWindow>

#include <functional>
#include <memory>
#include <string>

namespace Ui {
class TMainForm;
} // namespace Ui
class QAction;
class QMenu;
class QToolButton;
class TDBConvertFormManager;
class TDBDictionary;
class TDBFacade;
class TDBObjectFactory;
class TDBObjectView;
class TDBToDBLogonForm;
class TDialogFactory;
class TWizardDlg;

/// The one top-level window of a windowed run: it logs on to both sides, shows each side's
/// schema as an object tree, hosts SQL windows as tabs and starts tasks, as a wizard for a
/// convert type or a wizard filled from a session file.
///
/// Closing (close button, Exit, a termination signal) first ends an open wizard, then closes the
/// child windows by their own rules; when one stays, the window stays. While something runs the
/// user is asked first. No error of a handler leaves the window: each goes to the installed
/// exception handler.
class TMainForm : public QMainWindow {
  Q_OBJECT

public:
  static constexpr const char* kTaskRunningClose = "A task is running. Stop it and close Lithomere?";
  /// Where the window's place and size and the trees' width are kept (see WindowLayout.h).
  static constexpr const char* kLayoutSection = "MainForm";
  static constexpr const char* kGeometryKey = "Geometry";
  static constexpr const char* kSplitterKey = "Splitter";

  explicit TMainForm(QWidget* parent = nullptr);
  ~TMainForm() override;

  /// Starts the wizard of a convert type ("TableToTable", "TableSetToTable", ...).
  void StartWizard(const std::string& convertType);
  /// Starts the wizard filled from a session file; a missing file, a folder, one larger than the
  /// program reads, one without a task or one that does not load shows an error (with the
  /// reason) and starts nothing.
  void OpenSessionFile(const std::string& fileName);
  /// Runs a start-task code: an action, or a session file after "|".
  void StartTask(const std::string& code);
  /// Whether a SQL window runs statements on that side now.
  bool IsSideBusy(const TDBObjectFactory* side) const;

  Ui::TMainForm& Controls() const { return *ui; }
  QToolButton& btnLogon() const { return *FBtnLogon; }
  QToolButton& btnLogoff() const { return *FBtnLogoff; }
  QToolButton& btnExport() const { return *FBtnExport; }
  QToolButton& btnQuery() const { return *FBtnQuery; }
  QToolButton& btnSession() const { return *FBtnSession; }
  QToolButton& btnTaskList() const { return *FBtnTaskList; }
  QMenu& pmSourceDBTree() const { return *FSourceTreeMenu; }
  QMenu& pmTargetDBTree() const { return *FTargetTreeMenu; }
  TDBToDBLogonForm& LogonDialog() const { return *FLogonForm; }
  TDialogFactory& DialogFactory() const { return *FDialogFactory; }
  TDBConvertFormManager& FormManager() const { return *FFormManager; }
  TDBObjectView& SourceView() const { return *FSourceView; }
  TDBObjectView& TargetView() const { return *FTargetView; }

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  /// One side's parts, so that each handler is written once for both sides.
  struct TSide {
    bool IsSource;
    TDBObjectFactory* Factory;
    TDBFacade& Facade;
    TDBObjectView& View;
    TDBDictionary*& Dictionary;
    const char* Name;
  };

  /// Connects action to handler, guarded so that no error leaves the slot.
  void Bind(QAction* action, std::function<void()> handler);
  /// The place, size and splitter of the last run, or the first start's split.
  void RestoreLayout();
  void GiveTabsRoom();
  /// Keeps the place, size and splitter for the next run.
  void SaveLayout();
  void CreateToolBar();
  QToolButton* AddToolButton(const char* name, const QString& text, const QString& hint);
  void CreateSideViews();
  void ConnectActions();
  void ShowHelpItems();
  /// Gives the application's session manager the windows' save question and save dialog.
  void ConnectSessionManager();
  void SetLogOnState(bool loggedOn);
  TSide Source();
  TSide Target();
  std::string SideDBType(const TSide& side) const;
  std::string SidePrefix(const TSide& side) const;
  void ShowSide(TSide side);
  /// Logs the side off; an error is added to errors. Whether the side is off.
  static bool LogoffSide(TSide side, std::string& errors);
  /// Says "A task is running. Stop it first." when a SQL window runs on either side.
  bool RefusedWhileBusy() const;
  bool AnythingRunning() const;
  /// The shown page of an open wizard; null when none is open.
  static TWizardDlg* OpenWizardPage();
  /// Stops what runs and closes the window once it has stopped.
  void StopAndCloseLater();

  void FormActivate();
  void actLogonExecute();
  void actLogoffExecute();
  void OpenSession(const char* filter);
  void actQueryExecute(TSide side);
  void actOpenSqlExecute(TSide side);
  void ViewTableDataExecute(TSide side);
  void actCreateBatchFileExecute();
  void btnTaskListClick();
  void DatabaseInformation1Click();
  void ScheduledTasks1Click();
  void RunWizard(const std::function<void()>& run);

  std::unique_ptr<Ui::TMainForm> ui;
  QToolButton* FBtnLogon = nullptr;
  QToolButton* FBtnLogoff = nullptr;
  QToolButton* FBtnExport = nullptr;
  QToolButton* FBtnQuery = nullptr;
  QToolButton* FBtnSession = nullptr;
  QToolButton* FBtnTaskList = nullptr;
  QMenu* FSourceTreeMenu = nullptr;
  QMenu* FTargetTreeMenu = nullptr;

  bool FActivated = false;
  bool FActivationQueued = false;
  /// The splitter has its sizes: from the last run, or set at the first show.
  bool FSplitterRestored = false;
  /// A close waits for the open wizard to end.
  bool FCloseAfterWizard = false;
  /// A close was confirmed while something ran; it is not asked again.
  bool FStopConfirmed = false;
  int FWizardDepth = 0;
  std::unique_ptr<TDBToDBLogonForm> FLogonForm;
  std::unique_ptr<TDialogFactory> FDialogFactory;
  TDBObjectFactory* FSourceDBObjectFactory = nullptr;
  TDBObjectFactory* FTargetDBObjectFactory = nullptr;
  std::unique_ptr<TDBFacade> FSourceFacade;
  std::unique_ptr<TDBFacade> FTargetFacade;
  std::unique_ptr<TDBConvertFormManager> FFormManager;
  TDBDictionary* FSourceDictionary = nullptr;
  TDBDictionary* FTargetDictionary = nullptr;
  std::unique_ptr<TDBObjectView> FSourceView;
  std::unique_ptr<TDBObjectView> FTargetView;
};
