// Opens the logon dialog on a real display, logs on as a user would (a SQLite file, the private
// MariaDB directly and through the private sshd, a wrong password) and saves pictures of the
// dialog and of the real message boxes, then the View Data form over hard values and the field
// editor's text and date pages, into the folder given as the only argument. Exits 0 only when every
// picture was written.

#include "DataViewFixture.h"
#include "HostileTable.h"
#include "RunPageScreenshots.h"
#include "ScreenshotMain.h"
#include "SourcePageScreenshots.h"
#include "TargetPageScreenshots.h"
#include "WizardJourneyScreenshots.h"
#include "WizardScreenshots.h"
#include "convert/options/ConvertTypeOptions.h"
#include "convert/session/LogonBatchOptions.h"
#include "convert/source/TableSourceOptions.h"
#include "db/DBConvertObjectFactory.h"
#include "db/DBObjectFactory.h"
#include "db/DBSides.h"
#include "db/logon/DBLogon.h"
#include "db/logon/MysqlDBLogonOption.h"
#include "db/logon/SSHConnection.h"
#include "db/schema/DBDictionary.h"
#include "db/schema/TableCreator.h"
#include "db/schema/TableInfo.h"
#include "platform/dac/Connection.h"
#include "support/LocalSockets.h"
#include "support/MysqlSchema.h"
#include "support/TestServices.h"
#include "ui/data/CommonFieldEditForm.h"
#include "ui/data/DataSource.h"
#include "ui/data/FieldEditor.h"
#include "ui/data/ViewDataForm.h"
#include "ui/dialogs/SimpleBatchFileCreateDlg.h"
#include "ui/dialogs/WindowErrorHooks.h"
#include "ui/logon/DBLogonForm.h"
#include "ui/logon/DBToDBLogonForm.h"
#include "ui/logon/MysqlLogonForm.h"
#include "ui/logon/SqliteLogonForm.h"
#include "ui/published/DBGlobalStore.h"
#include "ui/sql/SqlForm.h"
#include "ui/tables/CreateTableDlg.h"
#include "ui/tables/DestTableCreator.h"
#include "ui/tables/TableCreateExecuteForm.h"
#include "ui_CreateTableDlg.h"
#include "ui_DBToDBLogonForm.h"
#include "ui_MysqlLogonForm.h"
#include "ui_SimpleBatchFileCreateDlg.h"
#include "ui_SqliteLogonForm.h"
#include "ui_TableCreateExecuteForm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <stdexcept>

namespace {

// How long, in milliseconds (60 seconds), ClickAndAnswer keeps polling for a message box before it
// stops.
constexpr int kBoxWaitMs = 60000;

// Set by main before Run; every Save writes relative to it.
std::filesystem::path gOutput;

// A null pixmap or a failed write throws, which ends Run and makes ScreenshotMain return 1; each
// written path is echoed on stdout.
void Save(const QPixmap& picture, const char* name) {
  const std::string path = (gOutput / name).string();
  if (picture.isNull() || !picture.save(QString::fromStdString(path)))
    throw std::runtime_error(std::string("could not write ") + path);
  std::cout << "wrote " << path << "\n";
}

// Five rounds of event processing, each followed by a 20 ms wait (about 100 ms in all), so that
// layouts, repaints and queued signals land before a grab.
void Settle() {
  for (int i = 0; i < 5; ++i) {
    QApplication::processEvents();
    QTest::qWait(20);
  }
}

// Selecting all and pressing Delete clears the field through key events, as a user would; the new
// text is then typed key by key, so the edit's signals fire.
void Type(QLineEdit& edit, const std::string& text) {
  edit.selectAll();
  QTest::keyClick(&edit, Qt::Key_Delete);
  QTest::keyClicks(&edit, QString::fromStdString(text));
}

/// Clicks button; the message box it opens is handed to onBox while it is shown, then closed
/// with its default button.
void ClickAndAnswer(QAbstractButton& button, const std::function<void(QMessageBox&)>& onBox) {
  // Set only when a box was handled; the check at the end throws if it stays false.
  bool seen = false;
  QTimer poll;
  QElapsedTimer waited;
  waited.start();
  // A box run with exec() keeps button.click() from returning until it closes, so the box is found
  // and answered from this timer, which fires inside the box's nested event loop.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box && box->isVisible()) {
      poll.stop();
      seen = true;
      Settle();
      onBox(*box);
      // With no default button the box is accepted instead, so that its loop ends either way.
      box->defaultButton() ? box->defaultButton()->click() : box->accept();
    } else if (waited.elapsed() > kBoxWaitMs) {
      poll.stop();
    }
  });
  poll.start(50);
  button.click();
  poll.stop();
  if (!seen) throw std::runtime_error("no message box was shown");
}

/// The View Data form over the hard values, and the field editor's text and date pages.
void DataViews(const std::filesystem::path& work, const testsupport::MysqlSchema& schema) {
  // Both files get the hard table. The view and the text editor read SQLite; the date editor reads
  // MySQL.
  auto sqlite = uitest::SqliteSide((work / "hard.db").string());
  auto mysql = uitest::MysqlSide(schema);
  uitest::CreateHardTable(sqlite->GetConnection());
  uitest::CreateHardTable(mysql->GetConnection());
  {
    // The view lives only in this block, so it is destroyed before the editors are shown.
    TViewDataForm view;
    view.SetHelper(*sqlite);
    view.OpenSql("select * from hard order by id");
    view.resize(900, 480);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view)) throw std::runtime_error("the data view was not shown");
    Settle();
    Save(view.grab(), "view-data.png");
  }
  uitest::ShownRows texts(*sqlite, "select * from hard order by id");
  TStringEditor text;
  text.SetDataSource(texts.source.get());
  text.SetDataField("t");
  // Moves to row 3 of the shown rows, so that the text editor opens on that row's t value.
  texts.source->SetRow(3);
  text.EditForm().Open();
  text.EditForm().show();
  if (!QTest::qWaitForWindowExposed(&text.EditForm())) throw std::runtime_error("the text editor was not shown");
  Settle();
  Save(text.EditForm().grab(), "field-editor-text.png");
  text.EditForm().hide();

  // Only rows with a non-null dt are read, so the date editor's row has a date to show.
  uitest::ShownRows dates(*mysql, "select id, dt from hard where dt is not null");
  TDateEditor date;
  date.SetDataSource(dates.source.get());
  date.SetDataField("dt");
  date.EditForm().Open();
  date.EditForm().resize(420, 200);
  date.EditForm().show();
  if (!QTest::qWaitForWindowExposed(&date.EditForm())) throw std::runtime_error("the date editor was not shown");
  Settle();
  Save(date.EditForm().grab(), "field-editor-date.png");
  date.EditForm().hide();
}

/// Runs step on the modal window of class T once it is shown.
template <typename T>
void WhenModal(std::function<void(T&)> step) {
  // The timer is parented to qApp, so it outlives this call. It is armed before the call that
  // opens the modal window, and it deletes itself with deleteLater after its first visible match.
  auto* timer = new QTimer(qApp);
  // step is moved into the lambda because it runs after WhenModal has returned. Anything the step
  // captures by reference must still exist when the window appears.
  QObject::connect(timer, &QTimer::timeout, [timer, step = std::move(step)] {
    auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!window || !window->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    Settle();
    step(*window);
  });
  timer->start(50);
}

/// The SQL window with rows in its grid, with an affected count and a red error, and asking
/// for a macro's value.
void SqlWindow(const std::filesystem::path& work, const testsupport::MysqlSchema& schema) {
  // The SQLite side holds the hard table for the grid; the MySQL side runs a script that creates
  // its own table.
  auto sqlite = uitest::SqliteSide((work / "sql.db").string());
  auto mysql = uitest::MysqlSide(schema);
  uitest::CreateHardTable(sqlite->GetConnection());
  TSqlForm form;
  form.resize(900, 600);
  form.SetHelper(*sqlite);
  form.SetSql("select * from hard order by id");
  form.show();
  if (!QTest::qWaitForWindowExposed(&form)) throw std::runtime_error("the SQL window was not shown");
  form.Run();
  Settle();
  Save(form.grab(), "sql-window-grid.png");

  TSqlForm script;
  script.resize(900, 600);
  script.SetHelper(*mysql);
  // The third insert repeats key 1, which the primary key refuses. The window therefore shows an
  // error beside the statements that succeeded.
  script.SetSql("create table shot (id int primary key);\ninsert into shot values (1), (2);\n"
                "insert into shot values (1);\ninsert into shot values (3);");
  script.show();
  if (!QTest::qWaitForWindowExposed(&script)) throw std::runtime_error("the SQL window was not shown");
  script.Run();
  Settle();
  Save(script.grab(), "sql-window-info.png");

  script.hide();
  // &id is a macro whose value Run asks for in a QInputDialog. WhenModal is armed before Run, so
  // the dialog is grabbed over the form and then rejected.
  form.SetSql("select * from hard where id = &id");
  WhenModal<QInputDialog>([&form](QInputDialog& dialog) {
    Save(GrabScreen({&form, &dialog}), "sql-set-value.png");
    dialog.reject();
  });
  form.Run();
}

/// The create-table dialog over the hostile SQLite table for the MySQL side: its design, indexes,
/// SQL and execute window; then a MySQL table's structure, read-only.
void CreateTable(const std::filesystem::path& work, const testsupport::MysqlSchema& schema) {
  auto sqlite = uitest::SqliteSide((work / "hostile.db").string());
  uitest::CreateHostileTable(sqlite->GetConnection());
  auto mysql = uitest::MysqlSide(schema);
  TDBConvertObjectFactory sqliteConvert;
  sqliteConvert.SetConnection(sqlite->GetConnection());
  // The global factories point at the two sides while the create-table dialog works. They are
  // cleared at the end, before sqlite and mysql are destroyed.
  TDBGlobalStore::SourceDBObjectFactory = sqlite.get();
  TDBGlobalStore::TargetDBObjectFactory = mysql.get();
  {
    TTableSourceOptions options({sqlite.get(), &sqliteConvert, mysql.get(), nullptr});
    options.SetSchema("");
    options.SetTableName(uitest::kHostileTable);
    TDestTableCreator creator;
    creator.Schema = schema.Name();
    creator.SourceOptions = &options;
    bool shown = false;
    // Armed before creator.Execute(), which shows the dialog modally. The step grabs the design,
    // index and SQL views. It renames the second index and presses OK, and the execute window that
    // follows is handled by the nested WhenModal.
    WhenModal<TCreateTableDlg>([&shown](TCreateTableDlg& dialog) {
      shown = true;
      Ui::TCreateTableDlg& ui = dialog.Controls();
      dialog.resize(980, 600);
      ui.grdColumns->resizeColumnsToContents();
      Settle();
      Save(dialog.grab(), "create-table-design.png");
      ui.pcTable->setCurrentWidget(ui.tsIndexes);
      ui.grdIndexes->resizeColumnsToContents();
      Settle();
      Save(dialog.grab(), "create-table-indexes.png");
      ui.pcTable->setCurrentWidget(ui.tsColumns);
      ui.cbbChangeView->setCurrentIndex(1);
      Settle();
      Save(dialog.grab(), "create-table-sql.png");
      ui.cbbChangeView->setCurrentIndex(0);
      ui.grdIndexes->item(1, 0)->setText("ux_ids");
      WhenModal<TTableCreateExecuteForm>([](TTableCreateExecuteForm& form) {
        form.resize(900, 480);
        Settle();
        Save(form.grab(), "create-table-execute.png");
        form.Controls().BitBtn2->click();
      });
      ui.OKBtn->click();
      ui.CancelBtn->click();
    });
    creator.Execute();
    // shown is set only inside the step, so an Execute that never showed the dialog is reported as
    // a failure.
    if (!shown) throw std::runtime_error("the create-table dialog was not shown");
  }
  // The table has an auto-increment key, a default, a nullable text column and a unique key; it is
  // read back through the dictionary for the read-only structure picture.
  mysql->GetConnection().ExecSQL(
      "create table structure (id int auto_increment, code varchar(20) not null default 'none', note text, "
      "primary key (id), unique key ux_code (code))");
  auto tableCreator = TDBObjectFactory::CreateTableCreator("MySQL", {});
  TCreateTableDlg dialog;
  dialog.SetTableCreator(tableCreator.get());
  dialog.SetDictionary(mysql->GetDictionary());
  dialog.SetReadOnlyMode();
  // The table was just created in schema.Name(), so the lookup is expected to find it before it is
  // dereferenced.
  dialog.LoadFromTableInfo(*mysql->GetDictionary().GetTableInfo(schema.Name(), "structure"));
  dialog.resize(900, 420);
  dialog.show();
  if (!QTest::qWaitForWindowExposed(&dialog)) throw std::runtime_error("the structure was not shown");
  Settle();
  Save(dialog.grab(), "create-table-structure.png");
  TDBGlobalStore::SourceDBObjectFactory = nullptr;
  TDBGlobalStore::TargetDBObjectFactory = nullptr;
}

/// The batch-file dialog warning about a logon whose password is not saved; Yes makes the script.
void BatchFileWarning(const std::filesystem::path& work) {
  const std::string session = (work / "night.uld").string();
  // A TableToTable session file is written first, so the dialog has a real session file to script.
  TConvertTypeOptions("TableToTable").SaveToFile(session, "Load");
  TMysqlDBLogonOption target;
  const auto mysql = testsupport::MysqlUser();
  target.Server = mysql.host;
  target.Port = std::to_string(mysql.port);
  target.Username = mysql.user;
  target.Password = mysql.password;
  // An unsaved password is what makes OK warn; the check at the end expects the answer to have
  // turned it on.
  target.SavePassword = false;
  TSimpleBatchFileCreateDlg dialog;
  auto options = std::make_unique<TLogonBatchOptions>();
  options->TargetLogonOption = &target;
  dialog.SetBatchOptions(std::move(options));
  dialog.SetSessionFile(session);
  dialog.Viewer = [](const std::string&, const std::string&) {};
  dialog.show();
  if (!QTest::qWaitForWindowExposed(&dialog)) throw std::runtime_error("the batch-file dialog was not shown");
  Settle();
  // The warning is grabbed with the dialog behind it. ClickAndAnswer then presses the box's
  // default button, which must act as Yes for the password check below to pass.
  ClickAndAnswer(*dialog.Controls().BtnOK, [&](QMessageBox& box) {
    Save(GrabScreen({&dialog, &box}), "batch-file-warning.png");
    // Yes makes the script; its "Created." box is closed as it comes.
    WhenModal<QMessageBox>([](QMessageBox& created) { created.accept(); });
  });
  if (!target.SavePassword) throw std::runtime_error("Yes did not save the password");
}

void Run() {
  // The windows' error wiring, as the program installs it.
  const TWindowErrorHooks hooks;
  // A fixed work folder under the temporary directory. It is wiped first so leftovers cannot
  // change the pictures, and it is removed again only when every step succeeded.
  const std::filesystem::path work = std::filesystem::temp_directory_path() / "lithomere-screenshots";
  std::filesystem::remove_all(work);
  std::filesystem::create_directories(work / "home");
  ::setenv("HOME", (work / "home").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (work / "config").c_str(), 1);
  const std::string sqliteFile = (work / "orders.db").string();
  {
    // The connection lives only in this block, so the file is closed before the dialog opens it;
    // ForceCreateDatabase lets Connect create the new file.
    dac::Connection sqlite("SQLite");
    sqlite.SetDatabase(sqliteFile);
    sqlite.SetSpecificOption("ForceCreateDatabase", "True");
    sqlite.Connect();
    sqlite.ExecSQL("create table orders (id integer primary key, customer text)");
  }
  // The schema lives until Run returns, so every later step works in the same MySQL schema.
  const testsupport::MysqlSchema schema;
  const auto mysql = testsupport::MysqlUser();
  const auto ssh = testsupport::Ssh();

  TDBObjectFactory source("SQLite");
  TDBObjectFactory target("MySQL");
  // The factories are set before the logon dialog is built and are cleared after it is destroyed.
  TDBGlobalStore::SourceDBObjectFactory = &source;
  TDBGlobalStore::TargetDBObjectFactory = &target;
  {
    TDBToDBLogonForm dialog;
    dialog.show();
    if (!QTest::qWaitForWindowExposed(&dialog)) throw std::runtime_error("the dialog was not shown");
    // If a frame is of another type, the dynamic_cast throws std::bad_cast, which ends the run
    // with code 1.
    auto& sqliteFrame = dynamic_cast<TSqliteLogonForm&>(dialog.SourceFrame());
    auto& mysqlFrame = dynamic_cast<TMysqlLogonForm&>(dialog.TargetFrame());
    Ui::TMysqlLogonForm& my = mysqlFrame.Controls();

    Type(*sqliteFrame.Controls().edtSqliteFile, sqliteFile);
    sqliteFrame.Controls().btnConnect->click();
    Settle();
    Save(dialog.grab(), "logon-source-sqlite.png");

    // Switches to the destination tab first, so the MySQL frame is the one visible when grabbed.
    dialog.Controls().pgcDB->setCurrentWidget(dialog.Controls().tsDest);
    Type(*my.edUsername, mysql.user);
    Type(*my.edPassword, mysql.password);
    Type(*my.edServer, mysql.host);
    Type(*my.edPort, std::to_string(mysql.port));
    // The database name is typed into the combo box's own line edit.
    Type(*my.cbbDatabase->lineEdit(), schema.Name());
    my.btnConnect->click();
    Settle();
    Save(dialog.grab(), "logon-target-mysql.png");

    my.pgcLogon->setCurrentWidget(my.tsSSH);
    my.chkUseSSH->setChecked(true);
    Type(*my.edSSHHost, ssh.host);
    my.seSSHPort->setValue(ssh.port);
    Type(*my.edSSHUserName, ssh.user);
    Type(*my.edSSHPassword, ssh.password);
    dialog.TargetLogon().SSHConnection->LocalPort = localsockets::FreePortRun(4);
    Settle();
    Save(dialog.grab(), "logon-target-ssh.png");
    // Connecting through SSH first shows a host-key box, which is grabbed and closed with its
    // default button; the logon must then be connected, or the run fails.
    ClickAndAnswer(*my.btnConnect, [](QMessageBox& box) { Save(box.grab(), "ssh-host-key.png"); });
    if (!dialog.TargetLogon().IsConnected()) throw std::runtime_error("the logon through the tunnel failed");

    my.pgcLogon->setCurrentWidget(my.tsMySQL);
    // The direct MySQL page with a wrong password, so the connect error box appears.
    Type(*my.edPassword, mysql.password + "-wrong");
    ClickAndAnswer(*my.btnConnect, [&](QMessageBox& box) { Save(GrabScreen({&dialog, &box}), "connect-error.png"); });

    // Nothing listens on the port: the box names server and port.
    my.chkUseSSH->setChecked(false);
    Type(*my.edPassword, mysql.password);
    Type(*my.edPort, std::to_string(localsockets::FreePortRun(1)));
    ClickAndAnswer(*my.btnConnect, [&](QMessageBox& box) {
      Save(GrabScreen({&dialog, &box}), "connect-error-port.png");
    });

    // A SQLite file that is not there says so, with no password hint.
    dialog.Controls().pgcDB->setCurrentWidget(dialog.Controls().tsSource);
    Type(*sqliteFrame.Controls().edtSqliteFile, (work / "gone.db").string());
    ClickAndAnswer(*sqliteFrame.Controls().btnConnect, [&](QMessageBox& box) {
      Save(GrabScreen({&dialog, &box}), "connect-error-missing-file.png");
    });
  }
  TDBGlobalStore::SourceDBObjectFactory = nullptr;
  TDBGlobalStore::TargetDBObjectFactory = nullptr;
  // Each step throws on its first failure, so one missing picture stops everything after it, and
  // ScreenshotMain returns 1.
  DataViews(work, schema);
  CreateTable(work, schema);
  // Save itself is handed to the wizard steps, so their pictures land in the same folder under the
  // same rules.
  uitest::SaveWizardScreenshots(Save);
  uitest::SaveTargetPageScreenshots(Save);
  uitest::SaveSourcePageScreenshots(Save);
  uitest::SaveMapScreenshots(Save);
  uitest::SaveRunPageScreenshots(Save);
  uitest::SaveWizardJourneyScreenshots(Save);
  SqlWindow(work, schema);
  BatchFileWarning(work);
  std::filesystem::remove_all(work);
}

} // namespace

int main(int argc, char** argv) {
  // The folder is stored in gOutput before Run, because Save reads it.
  return ScreenshotMain(argc, argv, [](const std::filesystem::path& output) {
    gOutput = output;
    Run();
  });
}
