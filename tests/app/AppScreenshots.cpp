// Shows the main window's dialogs on a real display, the application logged on to a SQLite file
// and a schema of the private MariaDB, and saves their pictures into the folder given as the
// only argument. Exits 0 only when every picture was written.

#include "../ui/ScreenshotMain.h"
#include "LoggedOnApp.h"
#include "app/DBInfoDlg.h"
#include "support/MysqlSchema.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QTest>

#include <filesystem>
#include <iostream>
#include <stdexcept>

namespace {

void Shoot(QWidget& window, const std::filesystem::path& file) {
  window.show();
  for (int i = 0; i < 5; ++i) {
    QApplication::processEvents();
    QTest::qWait(20);
  }
  if (!window.grab().save(QString::fromStdString(file.string())))
    throw std::runtime_error("could not write " + file.string());
  std::cout << "wrote " << file.string() << "\n";
  window.hide();
}

} // namespace

int main(int argc, char** argv) {
  return ScreenshotMain(argc, argv, [](const std::filesystem::path& output) {
    testsupport::TempDir dir;
    testsupport::MysqlSchema schema;
    apptest::LoggedOnApp app(dir.File("source.db"), schema);
    TDBInfoDlg info;
    Shoot(info, output / "db-info.png");
  });
}
