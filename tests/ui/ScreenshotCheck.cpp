/*
 * Builds the shell command that runs a screenshot program on a virtual X display, and checks that
 * program's pictures from a gtest. ExpectScreenshots empties the folder, runs the command,
 * requires exit status 0, then passes each named file through ShowsSomething.
 */
#include "ScreenshotCheck.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace uitest {

namespace {

// Rejects null images and images smaller than 150 by 60. Otherwise it compares every third pixel
// in each direction with the top-left one, so a picture whose only differing pixels lie off that
// grid still counts as one colour.
bool ShowsSomething(const QImage& image) {
  if (image.isNull() || image.width() < 150 || image.height() < 60) return false;
  const QRgb first = image.pixel(0, 0);
  for (int y = 0; y < image.height(); y += 3)
    for (int x = 0; x < image.width(); x += 3)
      if (image.pixel(x, y) != first) return true;
  return false;
}

} // namespace

std::string ScreenshotCommand(const std::string& program, const std::string& folder) {
  return std::string("xvfb-run -a '") + LITHOMERE_WINDOW_MANAGER_RUNNER + "' env QT_QPA_PLATFORM=xcb '" + program +
         "' '" + folder + "'";
}

void ExpectScreenshots(const std::string& program, const std::string& folder, const std::vector<std::string>& names) {
  std::filesystem::remove_all(folder);
  const std::string command = ScreenshotCommand(program, folder);
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(ShowsSomething(QImage(QString::fromStdString(folder + "/" + name))));
  }
}

} // namespace uitest
