// The main of the window tests. The QApplication is made only when tests run, so that listing
// them (as CTest does at build time) needs no display.

#include "base/log/Clock.h"
#include "ui/published/PublishedClock.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <stdexcept>

namespace {

/// Gives every test a fresh folder as HOME and another as XDG_CONFIG_HOME, so that no test sees
/// the settings, recent lists or known hosts of another (or of the user). Kept when the test fails.
class FreshHomePerTest : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override {
    std::string pattern = (std::filesystem::temp_directory_path() / "lithomere-gui-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    folder_ = pattern;
    std::filesystem::create_directories(folder_ / "home");
    std::filesystem::create_directories(folder_ / "config");
    ::setenv("HOME", (folder_ / "home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
  }

  void OnTestEnd(const testing::TestInfo& info) override {
    if (info.result()->Failed()) {
      std::cerr << "kept the home of the failed test: " << folder_ << "\n";
      return;
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  std::filesystem::path folder_;
};

/// Publishes the machine's clock at the start of every test, as the application does at its
/// start; a test that wants another publishes its own.
class SystemClockPerTest : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { WindowClock = &SystemClock(); }
};

} // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  testing::UnitTest::GetInstance()->listeners().Append(new FreshHomePerTest);
  testing::UnitTest::GetInstance()->listeners().Append(new SystemClockPerTest);
  QApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
