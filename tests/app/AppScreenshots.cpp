// Shows the main window and its dialogs on a real display, the application logged on to a SQLite
// file and a schema of the private MariaDB, and saves their pictures into the folder given as the
// only argument. Exits 0 only when every picture was written.

#include "../ui/ScreenshotMain.h"
#include "LoggedOnApp.h"
#include "ObjectViewFixture.h"
#include "app/DBInfoDlg.h"
#include "app/DBObjectView.h"
#include "app/Lithomere.h"
#include "app/MainForm.h"
#include "base/AppConfigUtils.h"
#include "platform/dac/Connection.h"
#include "support/ConfigHome.h"
#include "support/HostileSqliteTables.h"
#include "support/MysqlSchema.h"
#include "support/TempDir.h"
#include "ui_MainForm.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <filesystem>
#include <iostream>
#include <stdexcept>

namespace {

void Settle() {
  for (int i = 0; i < 5; ++i) {
    QApplication::processEvents();
    QTest::qWait(20);
  }
}

void Save(const QPixmap& picture, const std::filesystem::path& file) {
  if (!picture.save(QString::fromStdString(file.string())))
    throw std::runtime_error("could not write " + file.string());
  std::cout << "wrote " << file.string() << "\n";
}

void Shoot(QWidget& window, const std::filesystem::path& file) {
  window.show();
  Settle();
  Save(window.grab(), file);
  window.hide();
}

/// The window as the program starts it: the logon dialog opens on top of it, grabbed from the
/// screen with both, then cancelled.
void ShootStart(TMainForm& window, const std::filesystem::path& file) {
  bool shot = false;
  QTimer poll;
  int ticks = 0;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || ++ticks < 10) return;
    poll.stop();
    Save(QGuiApplication::primaryScreen()->grabWindow(0), file);
    shot = true;
    dialog->reject();
  });
  poll.start(20);
  window.show();
  while (!shot) QTest::qWait(20);
  Settle();
}

/// Tables with hostile names beside the bystanders, and "t" holding a few hard values.
void FillSide(dac::Connection& connection) {
  for (const std::string& name : apptest::kBystanders) apptest::CreateTable(connection, name);
  for (const std::string& name : apptest::HostileNames(connection.ProviderName()))
    apptest::CreateTable(connection, name);
  connection.ExecSQL("insert into t (id) values (-2147483648), (0), (2147483647)");
}

} // namespace

int main(int argc, char** argv) {
  return ScreenshotMain(argc, argv, [](const std::filesystem::path& output) {
    // The program's settings go to a folder of its own, never to the user's.
    const testsupport::ConfigHome home;
    testsupport::TempDir dir;
    const std::string sourceFile = dir.File("source.db");
    testsupport::MysqlSchema schema;
    TLithomere::Instance();
    WriteAppSetting("ShowTaskListOnLaunch", "0");
    TMainForm window;
    window.resize(1100, 700);
    ShootStart(window, output / "main-window-start.png");

    {
      dac::Connection source("SQLite");
      source.SetDatabase(sourceFile);
      source.SetSpecificOption("ForceCreateDatabase", "True");
      source.Connect();
      FillSide(source);
      dac::Connection target = schema.Connect();
      FillSide(target);
    }
    apptest::LoggedOnApp app(sourceFile, schema);
    Ui::TMainForm& ui = window.Controls();
    QTimer::singleShot(50, [] {
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->accept();
    });
    ui.actLogon->trigger();
    ui.tvSourceDB->expandAll();
    ui.tvTargetDB->expandAll();
    TDBObjectView& view = window.SourceView();
    for (int i = 0; i < view.TablesNode()->childCount(); ++i) {
      ui.tvSourceDB->setCurrentItem(view.TablesNode()->child(i));
      if (view.GetSelectedObject() && view.GetSelectedObject()->Name == "t") break;
    }
    ui.actSourceViewTableData->trigger();
    Shoot(window, output / "main-window.png");

    window.show();
    Settle();
    QMenu& menu = window.pmSourceDBTree();
    menu.popup(ui.tvSourceDB->mapToGlobal(QPoint(40, 60)));
    Settle();
    Save(menu.grab(), output / "main-window-tree-menu.png");
    menu.hide();

    ui.actLogoff->trigger();
    Shoot(window, output / "main-window-logged-off.png");

    apptest::LoggedOnApp again(sourceFile, schema);
    TDBInfoDlg info;
    Shoot(info, output / "db-info.png");
  });
}
