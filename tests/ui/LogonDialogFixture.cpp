/*
 * Implements the logon-dialog fixture. It publishes its own source and target factories in the
 * global store before creating the dialog, and it tears them down in the reverse order. Accessors
 * reach the dialog's two side frames and their generated control sets by downcasting. The input
 * helpers drive those controls with QTest key and mouse events, as a user would. The remaining
 * helpers read the recent-logon list file, query a connection and build the settings folder path.
 */
#include "LogonDialogFixture.h"

#include "base/log/Log.h"
#include "db/DBObjectFactory.h"
#include "db/logon/DBLogon.h"
#include "db/logon/SSHConnection.h"
#include "platform/dac/Query.h"
#include "platform/rtl/Files.h"
#include "support/LocalSockets.h"
#include "ui/logon/DBToDBLogonForm.h"
#include "ui/logon/MysqlLogonForm.h"
#include "ui/logon/SqliteLogonForm.h"
#include "ui/published/DBGlobalStore.h"
#include "ui_DBToDBLogonForm.h"
#include "ui_MysqlLogonForm.h"
#include "ui_SqliteLogonForm.h"

#include <QTest>

#include <cstdlib>

namespace uitest {

// The log appender is attached for the fixture's whole life, so LogText sees everything logged
// during the test.
LogonDialogTest::LogonDialogTest() { TLog::GetDefaultLogger().AddAppender(log_); }

// The dialog goes first, then the global pointers are cleared, and only then are the factories
// freed, so the store never points at freed factories. The appender is detached last.
LogonDialogTest::~LogonDialogTest() {
  dialog_.reset();
  TDBGlobalStore::SourceDBObjectFactory = nullptr;
  TDBGlobalStore::TargetDBObjectFactory = nullptr;
  target_.reset();
  source_.reset();
  TLog::GetDefaultLogger().RemoveAppender(log_);
}

// Tears down any previous dialog and factories in the same order as the destructor, so a test may
// call Open several times to stand for restarts of the program.
void LogonDialogTest::Open(std::string_view sourceKind, std::string_view targetKind) {
  dialog_.reset();
  TDBGlobalStore::SourceDBObjectFactory = nullptr;
  TDBGlobalStore::TargetDBObjectFactory = nullptr;
  target_.reset();
  source_.reset();
  source_ = std::make_unique<TDBObjectFactory>(std::string(sourceKind));
  target_ = std::make_unique<TDBObjectFactory>(std::string(targetKind));
  TDBGlobalStore::SourceDBObjectFactory = source_.get();
  TDBGlobalStore::TargetDBObjectFactory = target_.get();
  dialog_ = std::make_unique<TDBToDBLogonForm>();
  dialog_->show();
  dialog_->activateWindow();
  // A failed ASSERT here returns only from Open, not from the calling test.
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog_.get()));
}

TDBLogon& LogonDialogTest::Logon(Side side) const {
  // Both branches assume Open has run; dialog_ is dereferenced without a check.
  return side == Side::Source ? dialog_->SourceLogon() : dialog_->TargetLogon();
}

TDBLogonForm& LogonDialogTest::Frame(Side side) const {
  return side == Side::Source ? dialog_->SourceFrame() : dialog_->TargetFrame();
}

Ui::TSqliteLogonForm& LogonDialogTest::Sqlite(Side side) const {
  // dynamic_cast to a reference throws std::bad_cast if that side's frame is not the SQLite one.
  return dynamic_cast<TSqliteLogonForm&>(Frame(side)).Controls();
}

TMysqlLogonForm& LogonDialogTest::MysqlFrame(Side side) const { return dynamic_cast<TMysqlLogonForm&>(Frame(side)); }

Ui::TMysqlLogonForm& LogonDialogTest::Mysql(Side side) const { return MysqlFrame(side).Controls(); }

QLabel& LogonDialogTest::Status(Side side) const { return *Frame(side).findChild<QLabel*>("lblConnect"); }

std::string LogonDialogTest::StatusText(Side side) const { return Status(side).text().toStdString(); }

void LogonDialogTest::Type(QLineEdit& edit, const std::string& text) {
  // Selecting all and deleting first makes the typed text replace the old text instead of being
  // inserted into it.
  edit.selectAll();
  QTest::keyClick(&edit, Qt::Key_Delete);
  QTest::keyClicks(&edit, QString::fromStdString(text));
}

void LogonDialogTest::Click(QAbstractButton& button) { QTest::mouseClick(&button, Qt::LeftButton); }

void LogonDialogTest::Check(QAbstractButton& checkBox, bool checked) {
  // Space toggles the box, so it is pressed only when the state differs from the one wanted.
  if (checkBox.isChecked() != checked) QTest::keyClick(&checkBox, Qt::Key_Space);
}

void LogonDialogTest::ShowSide(Side side) {
  dialog_->Controls().pgcDB->setCurrentWidget(side == Side::Source ? dialog_->Controls().tsSource
                                                                   : dialog_->Controls().tsDest);
}

void LogonDialogTest::ConnectSide(Side side) {
  ShowSide(side);
  Click(*Frame(side).findChild<QAbstractButton*>("btnConnect"));
}

void LogonDialogTest::FillMysql(const testsupport::MysqlServer& server, const std::string& database, bool savePassword,
                                Side side) {
  Ui::TMysqlLogonForm& ui = Mysql(side);
  ShowSide(side);
  ui.pgcLogon->setCurrentWidget(ui.tsMySQL);
  Type(*ui.edUsername, server.user);
  Type(*ui.edPassword, server.password);
  Type(*ui.edServer, server.host);
  Type(*ui.edPort, std::to_string(server.port));
  Type(*ui.cbbDatabase->lineEdit(), database);
  Check(*ui.chkSavePassword, savePassword);
}

void LogonDialogTest::FillSsh(int sshPort, bool savePassword, Side side) {
  const auto ssh = testsupport::Ssh();
  Ui::TMysqlLogonForm& ui = Mysql(side);
  ShowSide(side);
  ui.pgcLogon->setCurrentWidget(ui.tsSSH);
  Check(*ui.chkUseSSH, true);
  Type(*ui.edSSHHost, ssh.host);
  // The spin box is set directly rather than typed.
  ui.seSSHPort->setValue(sshPort);
  Type(*ui.edSSHUserName, ssh.user);
  Type(*ui.edSSHPassword, ssh.password);
  Check(*ui.chkSSHSavePassword, savePassword);
  ui.pgcLogon->setCurrentWidget(ui.tsMySQL);
  // The local tunnel port is taken from localsockets::FreePortRun(4), set on the side's logon
  // object rather than on a control.
  Logon(side).SSHConnection->LocalPort = localsockets::FreePortRun(4);
}

// Takes the text between the first and second '|'. For "t|a.db|x.db" the first '|' is at 1, the
// second at 6, and substr(2, 4) yields "a.db".
std::string LogonDialogTest::NewestLogonFile(const std::string& listFile) {
  const std::string text = rtl::ReadFileBytes(listFile);
  const auto first = text.find('|');
  return text.substr(first + 1, text.find('|', first + 1) - first - 1);
}

std::string LogonDialogTest::SelectText(dac::Connection& connection, const std::string& sql) {
  dac::Query query(connection);
  query.SetSQL(sql);
  // Opens the query and returns column 0 of its current row.
  query.Open();
  return query.AsString(0);
}

// Follows the XDG_CONFIG_HOME environment variable, which must be set when this runs.
std::string LogonDialogTest::AppFolder() { return std::string(std::getenv("XDG_CONFIG_HOME")) + "/Lithomere/"; }

} // namespace uitest
