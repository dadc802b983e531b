/*
 * Gives ExpectScreenshots the screenshot program, its picture folder and the seven picture names
 * the program is run to produce.
 */
#include "ScreenshotCheck.h"

#include <gtest/gtest.h>

namespace {

TEST(FormScreenshots, ProgramWritesEveryPictureOnARealDisplay) {
  uitest::ExpectScreenshots(LITHOMERE_FORM_SCREENSHOT_PROGRAM, LITHOMERE_FORM_SCREENSHOT_DIR,
                            {"tab-pager.png", "tab-rename.png", "log-viewer.png", "text-viewer.png", "session-save.png",
                             "batch-file-create.png", "batch-file-schedule.png"});
}

} // namespace
