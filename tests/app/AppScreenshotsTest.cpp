/*
 * Runs the screenshot program and expects each of the five named pictures to be written into the
 * configured folder.
 */
#include "../ui/ScreenshotCheck.h"

#include <gtest/gtest.h>

namespace {

TEST(AppScreenshots, ProgramWritesEveryPictureOnARealDisplay) {
  uitest::ExpectScreenshots(LITHOMERE_APP_SCREENSHOT_PROGRAM, LITHOMERE_APP_SCREENSHOT_DIR,
                            {"main-window-start.png", "main-window.png", "main-window-tree-menu.png",
                             "main-window-logged-off.png", "db-info.png"});
}

} // namespace
