/*
 * The main window: two side trees in a splitter beside a tab area of child windows, a toolbar, and
 * the logon, wizard, session, SQL and close commands. The constructor's order matters: UI and
 * layout first, then the logon form, dialog factory, facades over the global factories, form
 * manager, toolbar, side views, actions, help items and session-manager hooks. The first show
 * queues one activation, which logs on and may start a task. Busy state comes from the form
 * manager and gates logon, logoff and the views' commands. closeEvent runs a staged close that may
 * queue close again until the window can accept.
 */
#include "app/MainForm.h"

#include "app/ConvertApp.h"
#include "app/DBConvertFormManager.h"
#include "app/DBFacade.h"
#include "app/DBInfoDlg.h"
#include "app/DBObjectView.h"
#include "app/DialogFactory.h"
#include "base/AppConfigUtils.h"
#include "base/AppVersion.h"
#include "base/text/InputFiles.h"
#include "base/text/StringUtils.h"
#include "base/web/UpdateChecker.h"
#include "convert/options/ConvertTypeOptions.h"
#include "convert/session/BatchFileCreator.h"
#include "convert/session/SessionManager.h"
#include "db/DBObjectFactory.h"
#include "db/schema/DBDictionary.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/IniFile.h"
#include "ui/data/DataCellText.h"
#include "ui/dialogs/SessionSaveDlg.h"
#include "ui/forms/GuardedSlot.h"
#include "ui/forms/Prompter.h"
#include "ui/forms/WebAddress.h"
#include "ui/forms/WindowLayout.h"
#include "ui/logon/DBToDBLogonForm.h"
#include "ui/published/DBGlobalStore.h"
#include "ui/published/PublishedSessionObjects.h"
#include "ui/tasks/ConvertWizardFactory.h"
#include "ui/wizard/WizardDlg.h"
#include "ui_MainForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QProcess>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>

#include <array>
#include <utility>

namespace {

// A file counts as a session only when it has this INI section.
constexpr const char* kSessionSection = "Load";
// The format is description, "|", pattern, as ChooseFile takes it.
constexpr const char* kSqlFilter = "Sql File (*.sql)|*.sql";
/// How often a close that waits for stopped SQL windows looks again.
constexpr int kStopPollMs = 50;
// These are the pgcDB tab indices whose text ShowSide and logoff rewrite.
constexpr int kSourceTab = 0;
constexpr int kTargetTab = 1;
/// The trees' part of the width: a quarter at first, a third at most once a tab is open.
constexpr int kTreeShareDefault = 4;
constexpr int kTreeShareAtMost = 3;

} // namespace

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent), ui(std::make_unique<Ui::TMainForm>()) {
  ui->setupUi(this);
  RestoreLayout();
  FLogonForm = std::make_unique<TDBToDBLogonForm>(this);
  FDialogFactory = std::make_unique<TDialogFactory>(this);
  // The factories are taken from the global store once; when one is null, that facade reports not
  // connected.
  FSourceDBObjectFactory = TDBGlobalStore::SourceDBObjectFactory;
  FTargetDBObjectFactory = TDBGlobalStore::TargetDBObjectFactory;
  FSourceFacade = std::make_unique<TDBFacade>(FSourceDBObjectFactory);
  FTargetFacade = std::make_unique<TDBFacade>(FTargetDBObjectFactory);
  FFormManager = std::make_unique<TDBConvertFormManager>(*this, *ui->pgcChild);
  CreateToolBar();
  CreateSideViews();
  ConnectActions();
  ShowHelpItems();
  ConnectSessionManager();
  ui->About1->setText(QStringLiteral("About ") + QString::fromLatin1(QByteArrayView(kProductName)));
  setWindowTitle(QString::fromLatin1(QByteArrayView(kProductName)));
  // Shows something only when an update exists.
  FDialogFactory->AutoCheckUpdate();
}

TMainForm::~TMainForm() {
  if (!PublishedSessionManager) return;
  // The session manager drops the window's hooks, so it keeps none beyond the window's life.
  PublishedSessionManager->Confirm = {};
  PublishedSessionManager->SaveDialog = {};
}

void TMainForm::RestoreLayout() {
  // The child windows take most of the width, also when the window grows.
  ui->splMain->setStretchFactor(0, 1);
  ui->splMain->setStretchFactor(1, 3);
  ui->splMain->setChildrenCollapsible(false);
  ShowSplitterHandle(*ui->splMain);
  restoreGeometry(ReadWindowLayout(kLayoutSection, kGeometryKey));
  // Without a saved state this stays false, and the first showEvent sets the starting split.
  FSplitterRestored = ui->splMain->restoreState(ReadWindowLayout(kLayoutSection, kSplitterKey));
  connect(ui->pgcChild, &QTabWidget::currentChanged, this, [this] { GiveTabsRoom(); });
}

void TMainForm::GiveTabsRoom() {
  // An open tab gets most of the width; the trees keep a third at most.
  const QList<int> sizes = ui->splMain->sizes();
  const int total = sizes.value(0) + sizes.value(1);
  // Example: sizes 600 and 400 give total 1000; 600*3 = 1800 > 1000, so the split becomes 250 and
  // 750. With trees at 300, 900 <= 1000, so nothing changes; with no tabs open, nothing changes
  // either.
  if (ui->pgcChild->count() == 0 || total <= 0 || sizes.value(0) * kTreeShareAtMost <= total) return;
  ui->splMain->setSizes({total / kTreeShareDefault, total - total / kTreeShareDefault});
}

void TMainForm::SaveLayout() {
  WriteWindowLayout(kLayoutSection, kGeometryKey, saveGeometry());
  WriteWindowLayout(kLayoutSection, kSplitterKey, ui->splMain->saveState());
}

void TMainForm::ConnectSessionManager() {
  // The run pages ask through the application's session manager whether to save a changed
  // session, and save it; the question and the dialog are the windows'.
  if (!PublishedSessionManager) return;
  PublishedSessionManager->Confirm = [](const std::string& text) { return GetPrompter().AskYesNo("Confirm", text); };
  PublishedSessionManager->SaveDialog = RunSessionSaveDialog;
}

void TMainForm::Bind(QAction* action, std::function<void()> handler) {
  // Every action handler runs under RunGuarded, so its errors are caught there and do not escape
  // the slot.
  connect(action, &QAction::triggered, this, [handler = std::move(handler)] { RunGuarded(handler); });
}

QToolButton* TMainForm::AddToolButton(const char* name, const QString& text, const QString& hint) {
  auto* button = new QToolButton(ui->tbMain);
  button->setObjectName(QString::fromLatin1(name));
  button->setText(text);
  button->setToolTip(hint);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  ui->tbMain->addWidget(button);
  return button;
}

void TMainForm::CreateToolBar() {
  FBtnLogon = AddToolButton("btnLogon", {}, {});
  // The button mirrors the action's text and enabled state.
  FBtnLogon->setDefaultAction(ui->actLogon);
  FBtnLogoff = AddToolButton("btnLogoff", {}, {});
  FBtnLogoff->setDefaultAction(ui->actLogoff);
  ui->tbMain->addSeparator();

  // A drop-down button's click opens its menu.
  const auto dropDown = [this](const char* name, const QString& text, const QString& hint,
                               std::initializer_list<QAction*> actions) {
    QToolButton* button = AddToolButton(name, text, hint);
    auto* menu = new QMenu(button);
    for (QAction* action : actions) menu->addAction(action);
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    // The drop-down buttons start disabled; SetLogOnState(true) enables them.
    button->setEnabled(false);
    return button;
  };
  FBtnExport = dropDown("btnExport", QStringLiteral("Import Excel"), QStringLiteral("Import"),
                        {ui->actTableToTable, ui->actQueryToTable, ui->actTablesToTables, ui->actTablesToTable});
  FBtnQuery = dropDown("btnQuery", QStringLiteral("Sql Query"), QStringLiteral("Sql Query"),
                       {ui->actQuerySource, ui->actQueryTarget});
  FBtnSession = dropDown("btnSession", QStringLiteral("Open Session"), QStringLiteral("Open Session File"),
                         {ui->actTableToTableSession, ui->actQueryToTableSession, ui->actTablesToTablesSession,
                          ui->actTablesToTableSession});
  FBtnTaskList = AddToolButton("btnTaskList", QStringLiteral("Select Task"), QStringLiteral("Select Task"));
  FBtnTaskList->setEnabled(false);
  connect(FBtnTaskList, &QToolButton::clicked, this, [this] { RunGuarded([this] { btnTaskListClick(); }); });
}

void TMainForm::CreateSideViews() {
  // Each view then puts its five items above these four wizard actions.
  const auto treeMenu = [this](const char* name) {
    auto* menu = new QMenu(this);
    menu->setObjectName(QString::fromLatin1(name));
    for (QAction* action : {ui->actTableToTable, ui->actQueryToTable, ui->actTablesToTables, ui->actTablesToTable})
      menu->addAction(action);
    return menu;
  };
  FSourceTreeMenu = treeMenu("pmSourceDBTree");
  FTargetTreeMenu = treeMenu("pmTargetDBTree");
  FSourceView =
      std::make_unique<TDBObjectView>(*ui->tvSourceDB, *ui->lblSourceSchema, *ui->cbbSourceSchema, *FSourceTreeMenu);
  FTargetView =
      std::make_unique<TDBObjectView>(*ui->tvTargetDB, *ui->lblTargetSchema, *ui->cbbTargetSchema, *FTargetTreeMenu);
  FSourceView->OnViewTableData = [this] { ViewTableDataExecute(Source()); };
  FTargetView->OnViewTableData = [this] { ViewTableDataExecute(Target()); };
  // A view is busy when a SQL window of its own side is running.
  FSourceView->SetBusyCheck([this] { return IsSideBusy(FSourceDBObjectFactory); });
  FTargetView->SetBusyCheck([this] { return IsSideBusy(FTargetDBObjectFactory); });
}

void TMainForm::ConnectActions() {
  Bind(ui->actLogon, [this] { actLogonExecute(); });
  Bind(ui->actLogoff, [this] { actLogoffExecute(); });
  Bind(ui->actTableToTable, [this] { StartWizard("TableToTable"); });
  Bind(ui->actQueryToTable, [this] { StartWizard("QueryToTable"); });
  Bind(ui->actTablesToTables, [this] { StartWizard("TableSetToTableSet"); });
  Bind(ui->actTablesToTable, [this] { StartWizard("TableSetToTable"); });
  Bind(ui->actTableToTableSession, [this] { OpenSession("Import Table Session File (*.uld)|*.uld"); });
  Bind(ui->actQueryToTableSession, [this] { OpenSession("Import Qeury Session File (*.ulq)|*.ulq"); });
  Bind(ui->actTablesToTablesSession, [this] { OpenSession("Import All Tables Session File (*.ula)|*.ula"); });
  Bind(ui->actTablesToTableSession, [this] { OpenSession("Import Similar Tables Session File (*.uls)|*.uls"); });
  Bind(ui->actQuerySource, [this] { actQueryExecute(Source()); });
  Bind(ui->actQueryTarget, [this] { actQueryExecute(Target()); });
  Bind(ui->actOpenSourceSql, [this] { actOpenSqlExecute(Source()); });
  Bind(ui->actOpenTargetSql, [this] { actOpenSqlExecute(Target()); });
  Bind(ui->actSourceViewTableData, [this] { ViewTableDataExecute(Source()); });
  Bind(ui->actTargetViewTableData, [this] { ViewTableDataExecute(Target()); });
  Bind(ui->actCreateBatchFile, [this] { actCreateBatchFileExecute(); });
  Bind(ui->actExit, [this] { close(); });
  Bind(ui->DatabaseInformation1, [this] { DatabaseInformation1Click(); });
  Bind(ui->ScheduledTasks1, [this] { ScheduledTasks1Click(); });
  Bind(ui->Content1, [] { OpenWebAddress(GetHelpAddress()); });
  Bind(ui->Home1, [] { OpenWebAddress(GetHelpAddress()); });
  // The mail address comes from the app setting at click time.
  Bind(ui->SupportEmail1, [] { OpenWebAddress("mailto:" + ReadAppSetting(kSupportAddressSetting)); });
  Bind(ui->ShowLog1, [this] { FFormManager->ShowLogViewer(); });
  Bind(ui->mniCheckUpdate1, [this] { FDialogFactory->CheckUpdate(); });
  Bind(ui->About1, [this] { FDialogFactory->ShowAbout(); });
}

void TMainForm::ShowHelpItems() {
  // An item whose address or program is not set up has nothing to open.
  ui->Content1->setVisible(HelpAvailable());
  ui->Home1->setVisible(HelpAvailable());
  ui->SupportEmail1->setVisible(!ReadAppSetting(kSupportAddressSetting).empty());
  ui->ScheduledTasks1->setVisible(!ReadAppSetting(kTaskSchedulerSetting).empty());
  ui->mniCheckUpdate1->setVisible(TUpdateChecker::IsConfigured());
}

TMainForm::TSide TMainForm::Source() {
  return {true, FSourceDBObjectFactory, *FSourceFacade, *FSourceView, FSourceDictionary, "Source"};
}

TMainForm::TSide TMainForm::Target() {
  return {false, FTargetDBObjectFactory, *FTargetFacade, *FTargetView, FTargetDictionary, "Target"};
}

std::string TMainForm::SideDBType(const TSide& side) const {
  // Empty while the side has no dictionary, that is, while it is not logged on.
  return side.Dictionary ? side.Dictionary->GetDBType() : std::string();
}

std::string TMainForm::SidePrefix(const TSide& side) const {
  // Example: the Source side with DB type T gives "Source T:"; with no dictionary, it gives
  // "Source :".
  return std::string(side.Name) + " " + SideDBType(side) + ":";
}

void TMainForm::SetLogOnState(bool loggedOn) {
  // Logon and every other listed command are always in opposite states.
  ui->actLogon->setEnabled(!loggedOn);
  for (QAction* action : {ui->actLogoff, ui->actTableToTable, ui->actQueryToTable, ui->actTablesToTables,
                          ui->actTablesToTable, ui->actTableToTableSession, ui->actQueryToTableSession,
                          ui->actTablesToTablesSession, ui->actTablesToTableSession, ui->actQuerySource,
                          ui->actQueryTarget, ui->actOpenSourceSql, ui->actOpenTargetSql, ui->actCreateBatchFile,
                          ui->actSourceViewTableData, ui->actTargetViewTableData, ui->mniOpenSession->menuAction()})
    action->setEnabled(loggedOn);
  // The "Open Session" menu is enabled as a widget too: its items open only from an enabled menu.
  for (QWidget* widget : std::initializer_list<QWidget*>{FBtnExport, FBtnSession, FBtnTaskList, FBtnQuery,
                                                         ui->mniOpenSession, ui->cbbSourceSchema, ui->cbbTargetSchema})
    widget->setEnabled(loggedOn);
}

void TMainForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!FSplitterRestored) {
    // The first start: the trees a quarter of the width, the tabs the rest.
    FSplitterRestored = true;
    // Example: splitter width 1005 with handle 5 gives total 1000, so the split is 250 and 750.
    const int total = ui->splMain->width() - ui->splMain->handleWidth();
    ui->splMain->setSizes({total / kTreeShareDefault, total - total / kTreeShareDefault});
  }
  if (FActivationQueued) return;
  // showEvent fires on every show; the flag queues the activation only once.
  FActivationQueued = true;
  // Queued, so that the window is up and the logon dialog opens modal on top of it.
  QTimer::singleShot(0, this, [this] { RunGuarded([this] { FormActivate(); }); });
}

void TMainForm::FormActivate() {
  if (FActivated) return;
  FActivated = true;
  // The logon dialog comes only when a side is not connected, and the start-task dialog only once
  // both are connected.
  if (!FSourceFacade->IsConnected() || !FTargetFacade->IsConnected()) ui->actLogon->trigger();
  if (FSourceFacade->IsConnected() && FTargetFacade->IsConnected()) StartTask(FDialogFactory->ShowStartTaskOnLaunch());
}

bool TMainForm::IsSideBusy(const TDBObjectFactory* side) const { return FFormManager->IsRunning(side); }

bool TMainForm::RefusedWhileBusy() const {
  // A running SQL window on either side refuses the command and warns.
  if (!IsSideBusy(FSourceDBObjectFactory) && !IsSideBusy(FTargetDBObjectFactory)) return false;
  GetPrompter().ShowMessage(TMessageKind::Warning, TDBObjectView::kTaskRunning);
  return true;
}

void TMainForm::ShowSide(TSide side) {
  // The side's dictionary is set before the view is filled; the tab text and SidePrefix read it.
  side.Dictionary = &side.Factory->GetDictionary();
  side.View.ShowDatabase(*side.Factory);
  ui->pgcDB->setTabText(side.IsSource ? kSourceTab : kTargetTab,
                        QString::fromStdString(SideDBType(side) + (side.IsSource ? " (Source)" : " (Target)")));
}

void TMainForm::actLogonExecute() {
  if (RefusedWhileBusy()) return;
  // A cancelled or failed logon changes nothing in the window.
  if (!FLogonForm->Execute()) return;
  SetLogOnState(true);
  ShowSide(Source());
  ShowSide(Target());
  const TSide source = Source();
  const TSide target = Target();
  // The descriptions are shown with marks, so a name with line breaks cannot split the title.
  setWindowTitle(QString::fromStdString(std::string(kProductName) + " -- Source " + SideDBType(source) + ": " +
                                        PlainCellText(FSourceFacade->GetDescription()) + "  Target " +
                                        SideDBType(target) + ": " + PlainCellText(FTargetFacade->GetDescription())));
}

bool TMainForm::LogoffSide(TSide side, std::string& errors) {
  try {
    // Logoff answers whether the side is now disconnected; a refusal or an exception each add one
    // line to errors.
    if (side.Facade.Logoff()) return true;
    errors += std::string("The ") + side.Name + " database is still connected.\n";
  } catch (const std::exception& e) {
    errors += std::string(side.Name) + ": " + e.what() + "\n";
  }
  return false;
}

void TMainForm::actLogoffExecute() {
  if (RefusedWhileBusy()) return;
  // Child windows close first, by their own rules; one that stays keeps everything logged on.
  if (!FFormManager->CloseAllForms()) return;
  std::string errors;
  // The target is logged off only when the source succeeded, so a source failure leaves both on.
  if (LogoffSide(Source(), errors)) LogoffSide(Target(), errors);
  if (!errors.empty()) {
    // A side still on keeps the window as it was; the user is told what failed.
    GetPrompter().ShowMessage(TMessageKind::Error, "Log off failed.\n" + rtl::TrimRight(errors));
    return;
  }
  SetLogOnState(false);
  for (TSide side : {Source(), Target()}) {
    // Clearing the view disables its popup items, and its null nodes stop refreshes.
    side.View.Clear();
    // The next logon may be to another database: its list starts from that database.
    if (side.Dictionary) side.Dictionary->CurrentSchema.clear();
    side.Dictionary = nullptr;
    ui->pgcDB->setTabText(side.IsSource ? kSourceTab : kTargetTab,
                          side.IsSource ? QStringLiteral("Source DB") : QStringLiteral("Target DB"));
  }
  setWindowTitle(QString::fromLatin1(QByteArrayView(kProductName)) + QStringLiteral(" -- Not Logged On"));
}

void TMainForm::RunWizard(const std::function<void()>& run) {
  // A close asked for while the wizard was open comes once the wizard has ended.
  struct TWizardScope {
    TMainForm& Form;
    explicit TWizardScope(TMainForm& form) : Form(form) { ++Form.FWizardDepth; }
    ~TWizardScope() {
      if (--Form.FWizardDepth > 0 || !Form.FCloseAfterWizard) return;
      Form.FCloseAfterWizard = false;
      // Queued, so close runs after the wizard's calls have returned.
      QTimer::singleShot(0, &Form, &QWidget::close);
    }
    TWizardScope(const TWizardScope&) = delete;
    TWizardScope& operator=(const TWizardScope&) = delete;
  } scope(*this);
  run();
}

void TMainForm::StartWizard(const std::string& convertType) {
  RunWizard([&] { TConvertWizardFactory::Run(std::make_unique<TConvertTypeOptions>(convertType), this); });
}

void TMainForm::OpenSessionFile(const std::string& fileName) {
  if (!rtl::FileExists(fileName)) {
    GetPrompter().ShowMessage(TMessageKind::Error, "session file: " + PlainCellText(fileName) + " not exists.");
    return;
  }
  try {
    // A file the session loader would refuse is reported as a message instead of being thrown.
    CheckInputFile("session file", fileName);
  } catch (const rtl::EIOError& error) {
    GetPrompter().ShowMessage(TMessageKind::Error, error.Message());
    return;
  }
  auto options = std::make_unique<TConvertTypeOptions>();
  bool hasTask = false;
  std::string reason;
  try {
    // A read or parse error becomes "invalid session file" with the error text on the next line.
    hasTask = rtl::IniFile(fileName).SectionExists(kSessionSection);
    if (hasTask) options->LoadFromFile(fileName, kSessionSection);
  } catch (const std::exception& error) {
    hasTask = false;
    reason = std::string("\n") + error.what();
  }
  if (!hasTask) {
    GetPrompter().ShowMessage(TMessageKind::Error, "invalid session file: " + PlainCellText(fileName) + reason);
    return;
  }
  // A session that does not load (a value no saved session holds) says why and opens no wizard.
  try {
    // options is moved into the wizard, which is started only from here.
    RunWizard([&] { TConvertWizardFactory::RunFromSessionFile(fileName, std::move(options), this); });
  } catch (const std::exception& error) {
    GetPrompter().ShowMessage(TMessageKind::Error, error.what());
  }
}

void TMainForm::OpenSession(const char* filter) {
  const auto fileName = GetPrompter().ChooseFile({{}, filter, true});
  // A cancelled choice returns no file and does nothing.
  if (fileName) OpenSessionFile(*fileName);
}

void TMainForm::StartTask(const std::string& code) {
  if (code.empty()) return;
  // An exact code triggers its action; the session actions still ask the user for a file.
  const std::array<std::pair<const char*, QAction*>, 8> actions = {{
      {"ImportTable", ui->actTableToTable},
      {"ImportQuery", ui->actQueryToTable},
      {"ImportAll", ui->actTablesToTables},
      {"ImportSimilar", ui->actTablesToTable},
      {"SessionTable", ui->actTableToTableSession},
      {"SessionQuery", ui->actQueryToTableSession},
      {"SessionAll", ui->actTablesToTablesSession},
      {"SessionSimilar", ui->actTablesToTableSession},
  }};
  for (const auto& [name, action] : actions)
    if (code == name) {
      action->trigger();
      return;
    }
  // A session code with a file after "|" opens that file without asking.
  const std::string fileName = TextAfter(code, "|");
  if (fileName.empty()) return;
  for (const char* session : {"SessionTable", "SessionQuery", "SessionAll", "SessionSimilar"})
    if (code.starts_with(session)) {
      OpenSessionFile(fileName);
      return;
    }
}

void TMainForm::actQueryExecute(TSide side) {
  if (side.IsSource)
    FFormManager->OpenSourceQuery(SidePrefix(side));
  else
    FFormManager->OpenTargetQuery(SidePrefix(side));
}

void TMainForm::actOpenSqlExecute(TSide side) {
  const auto fileName = GetPrompter().ChooseFile({{}, kSqlFilter, true});
  if (!fileName) return;
  // A file that cannot be loaded is the user's to read about, not a fault to report.
  RunShowingErrors([&] {
    if (side.IsSource)
      FFormManager->OpenSourceSqlFile(*fileName, SidePrefix(side));
    else
      FFormManager->OpenTargetSqlFile(*fileName, SidePrefix(side));
  });
}

void TMainForm::ViewTableDataExecute(TSide side) {
  const auto selected = side.View.GetSelectedObject();
  // Both a selected table or view and a dictionary, meaning the side is logged on, are needed.
  if (!selected || !side.Dictionary) {
    GetPrompter().ShowMessage(TMessageKind::Information, "Please select a " + SideDBType(side) + " table or view.");
    return;
  }
  // The node's own schema and name, as the database listed them.
  const std::string sql = side.Dictionary->GetSelectAllSql(selected->Schema, selected->Name);
  if (side.IsSource)
    FFormManager->OpenSourceTableData(sql, SidePrefix(side));
  else
    FFormManager->OpenTargetTableData(sql, SidePrefix(side));
}

void TMainForm::actCreateBatchFileExecute() {
  TBatchFileCreator* creator = TConvertApp::GetInstance().GetSessionManager().BatchFileCreator;
  // Without a batch file creator, an internal error is raised for RunGuarded to report.
  if (!creator) throw rtl::EInternalError("No batch file creator.");
  creator->Execute();
}

void TMainForm::btnTaskListClick() { StartTask(FDialogFactory->ShowStartTask()); }

void TMainForm::DatabaseInformation1Click() {
  TDBInfoDlg dialog(this);
  dialog.exec();
}

void TMainForm::ScheduledTasks1Click() {
  // The program itself, no shell and no arguments.
  const std::string program = ReadAppSetting(kTaskSchedulerSetting);
  if (program.empty()) return;
  // When it cannot start, the user is told, and the program name appears as set.
  if (!QProcess::startDetached(QString::fromStdString(program), {}))
    GetPrompter().ShowMessage(TMessageKind::Error, "Can not start task scheduler " + program + ".");
}

TWizardDlg* TMainForm::OpenWizardPage() {
  // Only a visible wizard among the top-level windows counts.
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* page = qobject_cast<TWizardDlg*>(widget); page && page->isVisible()) return page;
  return nullptr;
}

bool TMainForm::AnythingRunning() const {
  const TWizardDlg* page = OpenWizardPage();
  // Both the SQL windows and a visible wizard's own busy state count.
  return FFormManager->IsRunning() || (page && page->IsBusy());
}

void TMainForm::StopAndCloseLater() {
  FFormManager->StopRunning();
  // Close is called again after 50 ms; FStopConfirmed keeps the question from repeating while the
  // windows stop.
  QTimer::singleShot(kStopPollMs, this, &QWidget::close);
}

void TMainForm::closeEvent(QCloseEvent* event) {
  // The event stays ignored unless the last step below accepts it.
  event->ignore();
  RunGuarded([this, event] {
    if (!FStopConfirmed && AnythingRunning()) {
      if (!GetPrompter().AskYesNo(std::string(kProductName), kTaskRunningClose)) return;
      FStopConfirmed = true;
    }
    if (TWizardDlg* page = OpenWizardPage()) {
      // The wizard ends by its own rules (a run is stopped and returns first); the window
      // closes once it has ended.
      FCloseAfterWizard = true;
      page->CloseWizard();
      return;
    }
    // Another modal dialog is rejected, or closed when it is no dialog; close is queued again only
    // after it has gone.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != this) {
      if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
      else
        modal->close();
      // A dialog that refuses to go keeps the window.
      if (!modal->isVisible()) QTimer::singleShot(0, this, &QWidget::close);
      return;
    }
    // Running SQL windows are asked to stop, and the close tries again later.
    if (FFormManager->IsRunning()) {
      StopAndCloseLater();
      return;
    }
    if (!FFormManager->CloseAllForms()) {
      // A child window that stays open cancels this close, so the next close asks again.
      FStopConfirmed = false;
      return;
    }
    // The layout is saved only when the window really closes.
    SaveLayout();
    event->accept();
  });
}
