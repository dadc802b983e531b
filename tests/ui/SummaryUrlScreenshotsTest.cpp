/*
 * Runs the screenshot program and expects it to write the three named pictures into its folder.
 */
#include "ScreenshotCheck.h"

#include <gtest/gtest.h>

namespace {

TEST(SummaryUrlScreenshots, ProgramWritesEveryPictureOnARealDisplay) {
  uitest::ExpectScreenshots(LITHOMERE_SUMMARY_URL_SCREENSHOT_PROGRAM, LITHOMERE_SUMMARY_URL_SCREENSHOT_DIR,
                            {"summary-preview.png", "summary-simple.png", "open-url.png"});
}

} // namespace
