#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

/// Whether a picture shows something: large enough and not a single colour.
bool ShowsSomething(const QImage& image) {
  if (image.isNull() || image.width() < 150 || image.height() < 60) return false;
  const QRgb first = image.pixel(0, 0);
  for (int y = 0; y < image.height(); y += 3)
    for (int x = 0; x < image.width(); x += 3)
      if (image.pixel(x, y) != first) return true;
  return false;
}

TEST(AppScreenshots, ProgramWritesEveryPictureOnARealDisplay) {
  const std::string folder = LITHOMERE_APP_SCREENSHOT_DIR;
  std::filesystem::remove_all(folder);
  const std::string command =
      std::string("xvfb-run -a env QT_QPA_PLATFORM=xcb '") + LITHOMERE_APP_SCREENSHOT_PROGRAM + "' '" + folder + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  for (const char* name : {"db-info.png"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(ShowsSomething(QImage(QString::fromStdString(folder + "/" + name))));
  }
}

} // namespace
