/*
 * Shared entry point and helpers for the screenshot programs. ScreenshotMain checks for the single
 * folder argument and creates that folder. It builds the QApplication before shoot runs, because
 * widgets need it. An exception from shoot becomes exit code 1.
 */
#include "ScreenshotMain.h"

#include "base/log/Clock.h"
#include "ui/published/PublishedClock.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include <cstdlib>
#include <exception>
#include <iostream>
#include <stdexcept>
#include <string>

int ScreenshotMain(int argc, char** argv, const std::function<void(const std::filesystem::path&)>& shoot) {
  if (argc != 2) {
    std::cerr << "usage: " << argv[0] << " <folder for the pictures>\n";
    return 2;
  }
  const std::filesystem::path output = argv[1];
  std::filesystem::create_directories(output);
  QApplication application(argc, argv);
  // Set before shoot so that every window the pictures show reads the machine's time.
  WindowClock = &SystemClock();
  try {
    shoot(output);
  } catch (const std::exception& e) {
    std::cerr << argv[0] << ": " << e.what() << "\n";
    return 1;
  }
  return 0;
}

std::filesystem::path UseTemporarySettingsFolder() {
  std::string folder = (std::filesystem::temp_directory_path() / "lithomere-shots-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, which is why it gets the string's writable buffer; a
  // failure throws instead of returning a path.
  if (!mkdtemp(folder.data())) throw std::runtime_error("cannot create a temporary folder");
  ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
  return folder;
}

QPixmap GrabScreen(const std::vector<QWidget*>& widgets) {
  QRect area;
  // Uniting from an empty QRect gives the bounding box of all the frames, title bars included;
  // grabWindow(0, ...) then copies that area of the whole screen, so overlapping windows appear as
  // they are stacked.
  for (QWidget* widget : widgets) area = area.united(widget->frameGeometry());
  return QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
}
