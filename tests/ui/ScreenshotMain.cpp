#include "ScreenshotMain.h"

#include <QApplication>

#include <exception>
#include <iostream>

int ScreenshotMain(int argc, char** argv, const std::function<void(const std::filesystem::path&)>& shoot) {
  if (argc != 2) {
    std::cerr << "usage: " << argv[0] << " <folder for the pictures>\n";
    return 2;
  }
  const std::filesystem::path output = argv[1];
  std::filesystem::create_directories(output);
  QApplication application(argc, argv);
  try {
    shoot(output);
  } catch (const std::exception& e) {
    std::cerr << argv[0] << ": " << e.what() << "\n";
    return 1;
  }
  return 0;
}
