#include "../ui/ScreenshotCheck.h"

#include <gtest/gtest.h>

namespace {

TEST(AppScreenshots, ProgramWritesEveryPictureOnARealDisplay) {
  uitest::ExpectScreenshots(LITHOMERE_APP_SCREENSHOT_PROGRAM, LITHOMERE_APP_SCREENSHOT_DIR, {"db-info.png"});
}

} // namespace
