#include "ui/sql/SqlForm.h"

#include "base/AppVersion.h"
#include "base/log/Log.h"
#include "base/log/Logger.h"
#include "base/mru/SqlMruList.h"
#include "base/text/FileEncoding.h"
#include "base/text/InputFiles.h"
#include "db/DBObjectFactory.h"
#include "db/ResultRows.h"
#include "db/dialects/DBHelper.h"
#include "db/schema/DBDictionary.h"
#include "db/transfer/FieldValueText.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"
#include "platform/dac/Script.h"
#include "platform/dac/SqlLexer.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Encoding.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Files.h"
#include "ui/forms/ByteTextEdit.h"
#include "ui/data/DataGridView.h"
#include "ui/data/NavigatorBar.h"
#include "ui/data/QueryTableModel.h"
#include "ui/forms/Prompter.h"
#include "ui/forms/WindowLayout.h"
#include "ui/logon/ConnectionPump.h"
#include "ui/sql/DefinedValuesParser.h"
#include "ui/sql/SqlGridController.h"
#include "ui/sql/StatementAtCursor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLocale>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <exception>
#include <filesystem>

namespace {

constexpr int kMaxColumnWidth = 200;
constexpr const char* kSqlFilter = "Sql file (*.sql)|*.sql";

/// Raised from inside a script when the user pressed Stop between two statements.
struct StopRequest {};

dac::SqlSyntax SyntaxOf(const dac::Connection& connection) {
  // Any provider other than MySQL has its literals and comments read with SQLite rules.
  return rtl::SameText(connection.ProviderName(), "MySQL") ? dac::SqlSyntax::Mysql : dac::SqlSyntax::Sqlite;
}

/// The first word of the text in lower case (up to the length of "select").
std::string Leading(const std::string& sql) {
  const std::size_t first = sql.find_first_not_of(" \t\r\n");
  // Only six characters are taken, so "select*from t" still reads as "select". All-blank text
  // gives an empty string.
  return first == std::string::npos ? std::string() : rtl::LowerCase(std::string_view(sql).substr(first, 6));
}

/// Whether the text is one statement that starts with "select" or "pragma" (blanks and letter
/// case aside); anything else runs as a script.
bool IsSingleQuery(const std::string& sql, dac::SqlSyntax syntax) {
  const std::string leading = Leading(sql);
  if (leading != "select" && leading != "pragma") return false;
  const std::string masked = dac::MaskSql(sql, syntax);
  const std::size_t end = masked.find(';');
  // The first ";" outside literals and comments ends the statement, and only text that IsBlankSql
  // accepts may follow; "select 1; select 2" therefore runs as a script.
  return end == std::string::npos || dac::IsBlankSql(std::string_view(sql).substr(end + 1), syntax);
}

} // namespace

TSqlForm::TSqlForm(QWidget* parent)
    : QWidget(parent), edtSql_(new TByteTextEdit(this)), panes_(new QStackedWidget(this)),
      dbnvgr1_(new NavigatorBar(this)), SqlGrid_(new DataGridView(this)), memInfo_(new QPlainTextEdit(this)),
      SqlStatusBar_(new QStatusBar(this)), recentFiles_(std::make_unique<TSqlMruList>()) {
  setObjectName("Query");
  auto* tools = new QToolBar(this);
  tbLoad_ = tools->addAction(tr("Load"));
  tbLoad_->setToolTip("Open Sql File");
  tbSave_ = tools->addAction(tr("Save"));
  tbSave_->setToolTip("Save Sql");
  actClear_ = tools->addAction("Clear");
  actClear_->setToolTip("Clear Text");
  actRunSql_ = tools->addAction("Run");
  actRunSql_->setToolTip("Execute");
  actRunSql_->setShortcuts({QKeySequence(Qt::Key_F8), QKeySequence(Qt::Key_F5)});
  // With this context, the shortcuts fire only while focus is inside this form.
  actRunSql_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  // Ctrl+Enter runs the selection, or the statement under the cursor.
  actRunStatement_ = new QAction(QStringLiteral("Run Statement"), this);
  actRunStatement_->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
  actRunStatement_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  // The action is added to the widget rather than to the toolbar, so Ctrl+Enter works without a
  // button.
  addAction(actRunStatement_);
  actPause_ = tools->addAction("Stop Execute");
  actPause_->setToolTip("Stop Fetch");
  // SetRunning enables Stop only while a run is on.
  actPause_->setEnabled(false);
  addAction(actRunSql_);

  edtSql_->setObjectName("edtSql");
  edtSql_->SetEditorFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  SqlGrid_->setObjectName("SqlGrid");
  dbnvgr1_->setObjectName("dbnvgr1");
  memInfo_->setObjectName("memInfo");
  memInfo_->setReadOnly(true);
  SqlStatusBar_->setObjectName("SqlStatusBar");
  SqlStatusBar_->setSizeGripEnabled(false);

  auto* gridPane = new QWidget(panes_);
  auto* gridLayout = new QVBoxLayout(gridPane);
  gridLayout->setContentsMargins(0, 0, 0, 0);
  gridLayout->addWidget(dbnvgr1_);
  gridLayout->addWidget(SqlGrid_);
  panes_->addWidget(gridPane);
  panes_->addWidget(memInfo_);
  // ShowGrid depends on this order: index 0 is the grid pane and index 1 is the information pane.
  panes_->setCurrentWidget(memInfo_);
  gridEdit_ = std::make_unique<SqlGridController>(*SqlGrid_, *dbnvgr1_, *SqlStatusBar_);
  // Grid editing errors are added in red without switching panes.
  gridEdit_->OnError = [this](const std::string& message) { AddErrorLine(message); };

  // The editor above the result; the user moves the line between them, and it stays there for
  // the next SQL window and the next run.
  splSql_ = new QSplitter(Qt::Vertical, this);
  splSql_->setObjectName("splSql");
  splSql_->setChildrenCollapsible(false);
  splSql_->addWidget(edtSql_);
  splSql_->addWidget(panes_);
  splSql_->setStretchFactor(0, 1);
  splSql_->setStretchFactor(1, 1);
  ShowSplitterHandle(*splSql_);
  // closeEvent writes this state back, so the next window opens with the same split.
  splSql_->restoreState(ReadWindowLayout(kLayoutSection, kSplitterKey));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tools);
  layout->addWidget(splSql_, 1);
  layout->addWidget(SqlStatusBar_);

  connect(tbLoad_, &QAction::triggered, this, &TSqlForm::tbLoadClick);
  connect(tbSave_, &QAction::triggered, this, &TSqlForm::tbSaveClick);
  connect(actClear_, &QAction::triggered, this, [this] { edtSql_->SetBytes({}); });
  connect(actRunSql_, &QAction::triggered, this, &TSqlForm::Run);
  connect(actRunStatement_, &QAction::triggered, this, &TSqlForm::RunStatement);
  connect(actPause_, &QAction::triggered, this, &TSqlForm::actPauseExecute);
}

// Detaches the model from the grid and the controller before the owned model and rows are
// destroyed.
TSqlForm::~TSqlForm() { ClearResult(); }

void TSqlForm::SetHelper(TDBObjectFactory& objectFactory) {
  objectFactory_ = &objectFactory;
  // A later SetHelper replaces the helper that any shown result was built with.
  dbHelper_ = TDBObjectFactory::CreateDBHelper(objectFactory.GetDBType());
  dbHelper_->SetConnection(objectFactory.GetConnection());
}

void TSqlForm::SetSql(const std::string& text) { edtSql_->SetBytes(text); }

void TSqlForm::LoadSqlFile(const std::string& fileName) {
  CheckInputFile("SQL file", fileName);
  const std::string bytes = rtl::ReadFileBytes(fileName);
  rtl::TextEncoding encoding{};
  std::size_t bomLength = 0;
  if (rtl::DetectByteOrderMark(bytes, encoding, bomLength)) {
    // The byte-order mark is cut off before the text is converted to UTF-8.
    edtSql_->SetBytes(rtl::ToUtf8(std::string_view(bytes).substr(bomLength), encoding));
  } else {
    edtSql_->SetBytes(DecodeUtf8OrAnsi(bytes));
  }
}

bool TSqlForm::GridShown() const { return panes_->currentIndex() == 0; }

bool TSqlForm::CanClose() {
  if (running_) {
    GetPrompter().ShowMessage(TMessageKind::Warning, kRunningRefusal);
    return false;
  }
  // An unchanged or empty editor closes without asking.
  if (!edtSql_->IsModified() || edtSql_->Bytes().empty()) return true;
  switch (GetPrompter().AskYesNoCancel(std::string(kProductName), kSaveChangedSql)) {
  case TAnswer::Yes:
    return SaveSql();
  case TAnswer::No:
    return true;
  // Cancel, or closing the box, keeps the window open.
  default:
    return false;
  }
}

void TSqlForm::closeEvent(QCloseEvent* event) {
  if (!CanClose()) {
    event->ignore();
    return;
  }
  ClearResult();
  WriteWindowLayout(kLayoutSection, kSplitterKey, splSql_->saveState());
  event->accept();
}

void TSqlForm::tbLoadClick() {
  const auto fileName = GetPrompter().ChooseFile({{}, kSqlFilter, true});
  if (!fileName) return;
  try {
    LoadSqlFile(*fileName);
    recentFiles_->Add(*fileName);
  } catch (const std::exception& e) {
    AddError(e.what());
  }
}

void TSqlForm::tbSaveClick() {
  if (!edtSql_->Bytes().empty()) SaveSql();
}

bool TSqlForm::SaveSql() {
  const std::string text = edtSql_->Bytes();
  auto fileName = GetPrompter().ChooseFile({{}, kSqlFilter, false});
  if (!fileName) return false;
  // ".sql" is added only when the name has no extension, so "a.txt" stays as it is.
  if (!std::filesystem::path(*fileName).has_extension()) *fileName += ".sql";
  try {
    rtl::WriteFileAtomically(*fileName, text);
    recentFiles_->Add(*fileName);
  } catch (const std::exception& e) {
    AddError(e.what());
    // On failure the editor stays marked as modified.
    return false;
  }
  edtSql_->MarkSaved();
  GetPrompter().ShowMessage(TMessageKind::Information, "Sql File \"" + *fileName + "\" Saved");
  return true;
}

void TSqlForm::actPauseExecute() {
  stopAsked_ = true;
  // A statement waiting for the engine is stopped in the engine; between statements the flag does.
  if (running_ && objectFactory_) objectFactory_->GetConnection().CancelStatement();
}

void TSqlForm::Run() {
  std::string sql = edtSql_->SelectedBytes();
  RunText(sql.empty() ? edtSql_->Bytes() : std::move(sql));
}

void TSqlForm::RunStatement() {
  std::string sql = edtSql_->SelectedBytes();
  if (sql.empty() && objectFactory_)
    sql = StatementAtCursor(edtSql_->Bytes(), edtSql_->CursorPosition(), SyntaxOf(objectFactory_->GetConnection()));
  if (!sql.empty()) RunText(std::move(sql));
}

void TSqlForm::RunText(std::string sql) {
  // A Run that arrives while messages are pumped during a run is ignored.
  if (running_) return;
  // Counters and both timers restart for each run; lastEvents_ paces the message pump.
  elapsed_ = 0;
  affected_ = 0;
  statements_ = 0;
  started_.start();
  lastEvents_.start();
  SqlStatusBar_->clearMessage();
  SetInfo("Executing...");
  SetRunning(true);
  try {
    if (!objectFactory_) throw rtl::EUsageError("TSqlForm.Run", "no connection");
    // The pump exists only for the length of the run; StatementDone calls it.
    pump_ = std::make_unique<ConnectionPump>(objectFactory_->GetConnection());
    ExecuteSql(std::move(sql));
  } catch (const StopRequest&) {
    ShowStopped();
  } catch (const rtl::EStatementCancelled& e) {
    // A cancelled statement shows as "Stopped" only when Stop was pressed; otherwise it shows as
    // an error.
    if (stopAsked_)
      ShowStopped();
    else
      AddError(e.what());
  } catch (const std::exception& e) {
    AddError(e.what());
  }
  // Reached after any of the caught exceptions, so the buttons and cursor are restored.
  pump_.reset();
  SetRunning(false);
}

void TSqlForm::ExecuteSql(std::string sql) {
  TLog::GetDefaultLogger().Debug(sql);
  const dac::SqlSyntax syntax = SyntaxOf(objectFactory_->GetConnection());
  TDefinedValuesParser parser(sql, syntax);
  // The order matters: defines must be collected before "&&" references can use them, and both run
  // before macros are asked.
  parser.ParseDefines();
  parser.ReplaceDefinedValues();
  if (!parser.ReplaceMacros(&TDefinedValuesParser::AskValue)) {
    // After a cancelled macro the previous result stays, because ClearResult has not run yet.
    memInfo_->clear();
    return;
  }
  ClearResult();
  if (IsSingleQuery(sql, syntax)) {
    const bool count = Leading(sql) != "pragma" && rtl::LowerCase(sql).find(" pivot") == std::string::npos &&
                       objectFactory_->GetDictionary().CanQueryRecordCount(sql);
    OpenQuery(sql, count);
  } else {
    RunScript(sql);
  }
}

void TSqlForm::OpenQuery(const std::string& sql, bool count) {
  NewRows();
  rows_->Open(sql, count, QueryTableModel::kFetchStep);
  ShowRows(count);
}

void TSqlForm::RunScript(const std::string& sql) {
  NewRows();
  dac::Script script(objectFactory_->GetConnection());
  // The script's result set lands in rows_' own query, so a select at the end of a script can be
  // shown.
  script.SetDataSet(&rows_->OwnQuery());
  script.SetSQL(sql);
  bool failed = false;
  script.AfterExecute = [this](const std::string&, std::int64_t rowsAffected) { StatementDone(rowsAffected); };
  script.OnError = [this, &failed](const std::string&, const rtl::EDatabaseError& error) {
    // This throws out of Execute to RunText's StopRequest handler, skipping the error message.
    if (stopAsked_ && dynamic_cast<const rtl::EStatementCancelled*>(&error)) throw StopRequest{};
    failed = true;
    AddError(error.what());
    memInfo_->appendPlainText({});
    // The script stops at the first error, and a blank line follows the message.
    return dac::ScriptErrorAction::Abort;
  };
  script.Execute();
  // The grid shows only when no statement failed and the last one left a result set open.
  if (!failed && rows_->OwnQuery().Active()) {
    rows_->TakeOpenResult(QueryTableModel::kFetchStep);
    ShowRows(false);
  } else {
    ShowAffected();
  }
}

void TSqlForm::StatementDone(std::int64_t rowsAffected) {
  ++statements_;
  // Rows fetched by a select are not counted as affected.
  if (rowsAffected > 0 && !rows_->OwnQuery().Active()) {
    const std::int64_t before = affected_ / 1000;
    affected_ += rowsAffected;
    // Progress updates once per thousand: going from 1999 to 2001 affected rows shows
    // "Executing... 2000 Affected".
    if (affected_ / 1000 > before) SetInfo("Executing... " + std::to_string(affected_ / 1000 * 1000) + " Affected");
  }
  // Messages pass at most once a second, so that Stop can be pressed without slowing the run.
  if (lastEvents_.elapsed() >= 1000) {
    lastEvents_.restart();
    // pump_ is set by RunText for every run that reaches a script.
    pump_->Pump();
  }
  if (AfterStatement) AfterStatement(statements_);
  // Stop is checked after each statement, so the current statement always finishes before the run
  // stops.
  if (stopAsked_) throw StopRequest{};
}

void TSqlForm::ShowRows(bool counted) {
  model_ = std::make_unique<QueryTableModel>(*rows_,
                                             gridEdit_->NewRows(*rows_, *dbHelper_, objectFactory_->GetDictionary()));
  std::vector<std::string> formats;
  SetNumberDisplayFormats(rows_->Fields(), formats);
  model_->SetDisplayFormats(std::move(formats));
  SqlGrid_->setModel(model_.get());
  SqlGrid_->FitColumns();
  for (int column = 0; column < model_->columnCount(); ++column) {
    // Fitted columns wider than 200 pixels are capped at 200.
    if (SqlGrid_->columnWidth(column) > kMaxColumnWidth) SqlGrid_->setColumnWidth(column, kMaxColumnWidth);
  }
  dbnvgr1_->SetGrid(SqlGrid_);
  if (model_->rowCount() > 0) SqlGrid_->setCurrentIndex(model_->index(0, 0));
  gridEdit_->Show(*model_);
  memInfo_->clear();
  ShowGrid(true);
  const QLocale locale;
  QString status;
  // A negative RecordCount leaves the record count out of the status.
  if (counted && rows_->RecordCount() >= 0)
    status = QString::asprintf("%lld record(s), ", static_cast<long long>(rows_->RecordCount()));
  // The time is shown in seconds with three decimals, in the user's locale.
  status += locale.toString(static_cast<double>(started_.elapsed()) / 1000, 'f', 3) + " second(s)";
  SqlStatusBar_->showMessage(status);
}

void TSqlForm::ShowAffected() {
  elapsed_ = static_cast<double>(started_.elapsed());
  ShowGrid(false);
  RemoveExecutingLine();
  memInfo_->appendPlainText(QString::number(affected_) + " Affected");
  // 'g' with 15 digits shows the time without forced trailing zeros, for example "0.25 seconds.".
  memInfo_->appendPlainText(QLocale().toString(elapsed_ / 1000, 'g', 15) + " seconds. ");
}

void TSqlForm::ShowStopped() {
  ShowAffected();
  memInfo_->appendPlainText("Stopped");
}

void TSqlForm::ClearResult() {
  gridEdit_->Clear();
  SqlGrid_->setModel(nullptr);
  dbnvgr1_->SetGrid(nullptr);
  model_.reset();
  rows_.reset();
}

void TSqlForm::NewRows() {
  ClearResult();
  rows_ = std::make_unique<ResultRows>(objectFactory_->GetConnection(), dbHelper_.get());
}

void TSqlForm::SetRunning(bool running) {
  running_ = running;
  // Clearing stopAsked_ on both start and end means a Stop pressed after a run does not affect the
  // next run.
  stopAsked_ = false;
  actRunSql_->setEnabled(!running);
  actPause_->setEnabled(running);
  edtSql_->setCursor(running ? Qt::WaitCursor : Qt::IBeamCursor);
}

void TSqlForm::SetInfo(const std::string& text) {
  QPalette palette = memInfo_->palette();
  // The colour is reset to black because AddErrorLine leaves the whole pane red.
  palette.setColor(QPalette::Text, Qt::black);
  memInfo_->setPalette(palette);
  memInfo_->setPlainText(QString::fromStdString(text));
}

void TSqlForm::RemoveExecutingLine() {
  QString text = memInfo_->toPlainText();
  if (!text.startsWith("Executing...")) return;
  const qsizetype end = text.indexOf('\n');
  // Only the first line is removed; any lines after it stay.
  memInfo_->setPlainText(end < 0 ? QString() : text.mid(end + 1));
}

void TSqlForm::AddError(const std::string& message) {
  RemoveExecutingLine();
  AddErrorLine(message);
  ShowGrid(false);
}

void TSqlForm::AddErrorLine(const std::string& message) {
  memInfo_->appendPlainText(QString::fromStdString(rtl::Trim(message)));
  QPalette palette = memInfo_->palette();
  palette.setColor(QPalette::Text, Qt::red);
  // The palette colours the whole pane red, including lines added before the error.
  memInfo_->setPalette(palette);
}

void TSqlForm::ShowGrid(bool grid) { panes_->setCurrentIndex(grid ? 0 : 1); }
