// Shows the tab pager with its menu, the rename dialog, the log and text viewers, the save
// dialog and the batch-file dialog (without and with a scheduler) on a real display and saves
// their pictures into the folder given as the only argument. Exits 0 only when every picture
// was written.

#include "ScreenshotMain.h"
#include "base/AppConfigUtils.h"
#include "convert/session/BatchOptions.h"
#include "convert/session/SessionSaver.h"
#include "ui/dialogs/SessionSaveDlg.h"
#include "ui/dialogs/SimpleBatchFileCreateDlg.h"
#include "ui/forms/ConvertFormManager.h"
#include "ui/forms/LogViewerForm.h"
#include "ui/forms/TabRenameDlg.h"
#include "ui/forms/TextViewerForm.h"
#include "ui_TabRenameDlg.h"

#include <QApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <filesystem>
#include <iostream>
#include <stdexcept>

namespace {

std::filesystem::path gOutput;

void Settle() {
  // Five rounds of event processing with 20 ms waits, about 100 ms in all, give windows time to
  // paint and the menu time to appear.
  for (int i = 0; i < 5; ++i) {
    QApplication::processEvents();
    QTest::qWait(20);
  }
}

void Save(const QPixmap& picture, const char* name) {
  const std::string path = (gOutput / name).string();
  // A null picture or a failed write throws with the path instead of printing "wrote".
  if (picture.isNull() || !picture.save(QString::fromStdString(path)))
    throw std::runtime_error(std::string("could not write ") + path);
  std::cout << "wrote " << path << "\n";
}

/// Shows the window, lets it paint and saves its picture.
void Shoot(QWidget& window, const char* name) {
  window.show();
  Settle();
  // grab paints the widget itself, without the window frame.
  Save(window.grab(), name);
  window.hide();
}

void ShootPager() {
  QWidget owner;
  owner.setWindowTitle(QStringLiteral("Lithomere"));
  owner.resize(640, 360);
  QTabWidget pages(&owner);
  pages.resize(owner.size());
  TConvertFormManager manager(owner, pages);
  for (const char* caption : {"SQL 1", "  Data: fruit ", "a&b"})
    manager.Pager().AddForm<QPlainTextEdit>(caption)->setPlainText(QStringLiteral("select * from fruit;"));
  owner.show();
  Settle();
  QTabBar& bar = *pages.tabBar();
  manager.Pager().RequestTabMenu(bar.tabRect(1).center());
  Settle();
  // The tab menu is its own top-level window, which grabbing the owner widget would miss. The
  // union of both frames is taken from the screen instead.
  const QRect area = owner.frameGeometry().united(manager.Pager().TabMenu().frameGeometry());
  Save(QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()),
       "tab-pager.png");
  manager.Pager().TabMenu().hide();

  // The rename dialog is filled and shown directly, since RenameTab would block in the dialog's
  // modal loop.
  TTabRenameDlg& rename = manager.Pager().RenameDialog();
  rename.Controls().lblCurrentName->setText(QStringLiteral("Data: fruit"));
  rename.Controls().edtNewName->setText(QStringLiteral("Fruit rows"));
  Shoot(rename, "tab-rename.png");
}

void ShootViewers(const std::filesystem::path& files) {
  TLogViewerForm log;
  log.SetLog("[2026-12-14 09.15.02.117] [info]\tStart Convert\r\n"
             "[2026-12-14 09.15.02.480] [info]\tTotal Convert Records: 3\r\n"
             "[2026-12-14 09.15.02.481] [error]\t<b>x</b> is not a table\r\n");
  Shoot(log, "log-viewer.png");

  TTextViewerForm text;
  text.SetCaption("The first 1000 lines of " + (files / "fruit.sql").string());
  text.SetText("insert into `fruit` values (1, 'apple');\r\ninsert into `fruit` values (2, 'pear');\r\n\r\n...\r\n");
  Shoot(text, "text-viewer.png");
}

void ShootSaveAndBatch(const std::filesystem::path& files) {
  const std::string session = (files / "night copy.uld").string();
  TSessionSaveDlg save;
  save.SetRequest({session, "Import From Table Session(*.uld)|*.uld", "uld",
                   "Save Session (Table to Table: fruit -> lt_shop.fruit)"});
  Shoot(save, "session-save.png");

  for (const char* name : {"batch-file-create.png", "batch-file-schedule.png"}) {
    // The scheduler setting is written only before the second dialog is built, so the first
    // picture is taken without it.
    if (std::string(name) == "batch-file-schedule.png") WriteAppSetting("TaskScheduler", "/usr/local/bin/schedule");
    TSimpleBatchFileCreateDlg batch;
    batch.SetBatchOptions(std::make_unique<TBatchOptions>());
    batch.SetSessionFile(session);
    Shoot(batch, name);
  }
}

void Run() {
  // The settings folder also holds the session files named in the pictures. It is removed only
  // when every shot has returned without throwing.
  const std::filesystem::path home = UseTemporarySettingsFolder();
  ShootPager();
  ShootViewers(home);
  ShootSaveAndBatch(home);
  std::filesystem::remove_all(home);
}

} // namespace

int main(int argc, char** argv) {
  return ScreenshotMain(argc, argv, [](const std::filesystem::path& output) {
    // Set before Run so that each Save writes into the folder given on the command line.
    gOutput = output;
    Run();
  });
}
