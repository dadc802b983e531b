/*
 * Checks the database information dialog on an application logged on to both sides. It expects one
 * block per connected side and that Copy puts exactly that text on the clipboard. After the target
 * logs off, reshowing the dialog must list only the source block.
 */
#include "LoggedOnApp.h"
#include "QueryRows.h"
#include "app/DBInfoDlg.h"
#include "app/Lithomere.h"
#include "db/DBObjectFactory.h"
#include "db/logon/DBLogon.h"
#include "support/TempDir.h"
#include "ui_DBInfoDlg.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <gtest/gtest.h>

namespace apptest {
namespace {

TEST(DBInfoDlg, ShowsEachConnectedSidesBlockAndCopyPutsExactlyThemOnTheClipboard) {
  testsupport::TempDir dir;
  testsupport::MysqlSchema schema;
  LoggedOnApp app(dir.File("source.db"), schema);
  TLithomere& lithomere = TLithomere::Instance();
  // The expected version comes from the live source connection, so the test holds whatever SQLite
  // version is linked.
  const std::string source =
      "[Source DB]\nDB Type: SQLite\nVersion: " +
      clitest::FirstValue(lithomere.GetSourceDBObjectFactory()->GetConnection(), "select sqlite_version()") + "\n\n";
  dac::Connection mysql = schema.Connect();
  const std::string target =
      "[Target DB]\nDB Type: MySQL\nVersion: " + clitest::FirstValue(mysql, "select version()") + "\n\n";

  TDBInfoDlg dialog;
  Ui::TDBInfoDlg& ui = dialog.Controls();
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "Database Information");
  EXPECT_EQ(ui.memInfo->toPlainText().toStdString(), source + target);
  EXPECT_TRUE(ui.memInfo->isReadOnly());
  EXPECT_FALSE(ui.memHide->isVisible());

  // Seeding the clipboard first shows that Copy replaced its content.
  QApplication::clipboard()->setText("before");
  QTest::mouseClick(ui.btnCopy, Qt::LeftButton);
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), source + target);

  QTest::mouseClick(ui.btnClose, Qt::LeftButton);
  EXPECT_FALSE(dialog.isVisible());
  lithomere.GetTargetDBObjectFactory()->GetDBLogon().Logoff();
  // Showing the dialog again after logoff expects the text to be rebuilt from the sides still
  // connected.
  dialog.show();
  EXPECT_EQ(ui.memInfo->toPlainText().toStdString(), source);
}

} // namespace
} // namespace apptest
