/*
 * Runs the screenshot program through ScreenshotCommand and checks every picture it must write
 * with stricter tests than ShowsSomething. Each picture must be at least 200 by 100 pixels and
 * have at least eight distinct colours among its sampled pixels. The expected names are 32 fixed
 * ones plus, for each convert type, one journey picture per wizard page and one done picture.
 */
#include "ScreenshotCheck.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kMinWidth = 200;
constexpr int kMinHeight = 100;
constexpr std::size_t kMinColours = 8;

// Puts every second pixel in each direction into a set, so a 400x200 picture gives 200*100 =
// 20,000 samples. The result counts distinct sampled values, and a colour that appears only on odd
// rows or columns is missed.
std::size_t ColoursOf(const QImage& image) {
  std::set<QRgb> colours;
  for (int y = 0; y < image.height(); y += 2)
    for (int x = 0; x < image.width(); x += 2) colours.insert(image.pixel(x, y));
  return colours.size();
}

TEST(Screenshots, ProgramWritesEveryPictureOnARealDisplay) {
  const std::string folder = LITHOMERE_SCREENSHOT_DIR;
  // Wiped before the run, so a picture left by an earlier run cannot pass.
  std::filesystem::remove_all(folder);
  const std::string command = uitest::ScreenshotCommand(LITHOMERE_SCREENSHOT_PROGRAM, folder);
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::vector<std::string> names = {"logon-source-sqlite.png",
                                    "logon-target-mysql.png",
                                    "logon-target-ssh.png",
                                    "ssh-host-key.png",
                                    "connect-error.png",
                                    "connect-error-port.png",
                                    "connect-error-missing-file.png",
                                    "batch-file-warning.png",
                                    "view-data.png",
                                    "field-editor-text.png",
                                    "field-editor-date.png",
                                    "create-table-design.png",
                                    "create-table-indexes.png",
                                    "create-table-sql.png",
                                    "create-table-execute.png",
                                    "create-table-structure.png",
                                    "wizard-frame.png",
                                    "wizard-frame-first.png",
                                    "sql-window-grid.png",
                                    "sql-window-info.png",
                                    "sql-set-value.png",
                                    "wizard-source-set.png",
                                    "wizard-open-table.png",
                                    "wizard-open-query.png",
                                    "wizard-set-target.png",
                                    "wizard-set-target-set.png",
                                    "map-items.png",
                                    "map-fields.png",
                                    "map-items-check.png",
                                    "run-confirm.png",
                                    "run-single-done.png",
                                    "run-all-running.png"};
  // Every page of each wizard on its way, and its run page after the run.
  for (const auto& [convertType, pages] : {std::pair{"TableToTable", 4}, std::pair{"QueryToTable", 4},
                                           std::pair{"TableSetToTable", 4}, std::pair{"TableSetToTableSet", 5}}) {
    // Pages are numbered from 1. For example, TableSetToTableSet with 5 pages adds
    // journey-TableSetToTableSet-1.png to -5.png, then -done.png. The loop adds 4+4+4+5 pages plus
    // 4 done files, 21 names in all, for 53 with the fixed list.
    for (int page = 1; page <= pages; ++page)
      names.push_back("journey-" + std::string(convertType) + "-" + std::to_string(page) + ".png");
    names.push_back("journey-" + std::string(convertType) + "-done.png");
  }
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const QImage image(QString::fromStdString(folder + "/" + name));
    // An unreadable or missing file stops the test here, with the trace naming it; the size and
    // colour checks only report and let the loop go on.
    ASSERT_FALSE(image.isNull());
    EXPECT_GE(image.width(), kMinWidth);
    EXPECT_GE(image.height(), kMinHeight);
    EXPECT_GE(ColoursOf(image), kMinColours);
  }
}

} // namespace
