/*
 * Runs the wizard page whose source is a typed SQL query. LoadFromSession binds the page to the
 * session's query source options and their unwrapped data reader; a loaded session also gets its
 * SQL shown and previewed. "Get Fields" previews the query into the data grid. ValidatePage
 * requires text that passes the read-only query check on the source connection. SaveToSession
 * stores the SQL and refreshes the source options.
 */
#include "ui/pages/OpenQueryDlg.h"

#include "convert/source/QuerySourceOptions.h"
#include "convert/source/SourceSetOptions.h"
#include "convert/task/ConvertSession.h"
#include "db/DBObjectFactory.h"
#include "db/sql/ReadOnlyQueryCheck.h"
#include "platform/rtl/Exception.h"
#include "ui/forms/GuardedSlot.h"
#include "ui/forms/Prompter.h"
#include "ui/pages/SourcePageLogic.h"
#include "ui/published/DBGlobalStore.h"
#include "ui/wizard/WizardGridModel.h"
#include "ui_OpenQueryDlg.h"

#include <QAction>

namespace {

dac::Connection& SourceConnection() {
  // Without a source logon, every preview and check on this page raises this user error.
  if (!TDBGlobalStore::SourceDBObjectFactory) throw rtl::EUserError("No source database is logged on");
  return TDBGlobalStore::SourceDBObjectFactory->GetConnection();
}

} // namespace

TOpenQueryDlg::TOpenQueryDlg() : ui(std::make_unique<Ui::TOpenQueryDlg>()) {
  ui->setupUi(&AddWorkForm());
  AddEditorActions();
  connect(ui->btnGetFields, &QPushButton::clicked, this, [this] { RunGuarded([this] { ShowData(); }); });
}

TOpenQueryDlg::~TOpenQueryDlg() = default;

void TOpenQueryDlg::AddEditorActions() {
  QWidget& editor = ui->edtSql->Editor();
  editor.setContextMenuPolicy(Qt::ActionsContextMenu);
  // Each action belongs to the editor, works by shortcut only while the editor has focus, and runs
  // the command on edtSql.
  const auto add = [&](const char* caption, QKeySequence::StandardKey key, void (TByteTextEdit::*command)()) {
    auto* action = new QAction(caption, &editor);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WidgetShortcut);
    connect(action, &QAction::triggered, ui->edtSql, command);
    editor.addAction(action);
  };
  add("Cu&t", QKeySequence::Cut, &TByteTextEdit::Cut);
  add("&Copy", QKeySequence::Copy, &TByteTextEdit::Copy);
  add("&Paste", QKeySequence::Paste, &TByteTextEdit::Paste);
  add("Select &All", QKeySequence::SelectAll, &TByteTextEdit::SelectAll);
}

void TOpenQueryDlg::ShowData() {
  TWizardGridModel& grid = ui->grdData->Model();
  // The grid is emptied before any check, so a refused or failed preview leaves no old result
  // behind.
  grid.SetRowCount(0);
  grid.SetColumnCount(0);
  // The preview itself lets only a reading statement through.
  if (!HasText() || !FReader) return;
  RunShowingErrors([&] {
    try {
      PreviewSourceQuery(*FReader, SourceConnection(), ui->edtSql->Bytes(), grid);
    } catch (...) {
      // Partial rows are dropped before the error goes on to RunShowingErrors.
      grid.SetRowCount(0);
      throw;
    }
  });
}

void TOpenQueryDlg::LoadFromSession() {
  FSourceOptions = &dynamic_cast<TQuerySourceOptions&>(*Session->SourceSetOptions->SourceOptions);
  FReader = &UnwrapFilterReader(FSourceOptions->DataReader());
  // A fresh page keeps the editor as it is and shows no preview.
  if (!FromSession) return;
  ui->edtSql->SetBytes(FSourceOptions->GetSql());
  ShowData();
}

bool TOpenQueryDlg::HasText() {
  if (!ui->edtSql->Bytes().empty()) return true;
  GetPrompter().ShowMessage(TMessageKind::Information, "please input SQL");
  ui->edtSql->Editor().setFocus();
  return false;
}

bool TOpenQueryDlg::ValidatePage() {
  if (!HasText()) return false;
  try {
    // A statement the check rejects keeps the page open, with the check's message shown.
    CheckReadOnlyQuery(SourceConnection(), ui->edtSql->Bytes());
  } catch (const std::exception& e) {
    GetPrompter().ShowMessage(TMessageKind::Information, e.what());
    ui->edtSql->Editor().setFocus();
    return false;
  }
  return true;
}

void TOpenQueryDlg::SaveToSession() {
  FSourceOptions->SetSql(ui->edtSql->Bytes());
  // Refreshed after the new SQL is set, so the source options reflect the stored query.
  FSourceOptions->Refresh();
}
