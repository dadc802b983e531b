#include "convert/progress/GUIProgressMonitor.h"
#include "ui/pages/ProgressWidgets.h"

#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace uitest {
namespace {

/// What the window shows on its screen now, without letting the window's events pass.
QImage OnScreen(QWidget& window) { return window.screen()->grabWindow(window.winId()).toImage(); }

// A run holds the window's thread, so every step the engine reports must reach the screen before
// the window's events pass again: the screen shows what a fresh painting of the window shows.
TEST(ProgressWidgets, EveryReportedStepIsOnTheScreenAtOnce) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* bar = new QProgressBar;
  auto* status = new QLabel;
  auto* message = new QLabel;
  auto* percent = new QLabel;
  for (QWidget* widget : std::vector<QWidget*>{bar, status, message, percent}) layout->addWidget(widget);
  window.resize(450, 160);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  TProgressBarWidget barControl(*bar);
  TLabelWidget statusControl(*status), messageControl(*message), percentControl(*percent);
  TGUIProgressMonitor monitor(SystemClock());
  monitor.SetControls(&barControl, &statusControl, &messageControl, &percentControl);
  struct Case {
    std::int64_t total;
    std::vector<std::int64_t> steps;
  };
  // Steps of a pixel and less, a jump, a step back, the end; a total beyond the bar's range; and
  // an unknown total.
  for (const Case& c :
       {Case{1000, {0, 1, 2, 3, 4, 500, 501, 499, 999, 1000}},
        Case{6000000000, {0, 1, 13000000, 14000000, 3000000000, 6000000000}}, Case{-1, {0, 1, 2, 1000, 1001}}}) {
    monitor.SetTotal(c.total);
    for (const std::int64_t done : c.steps) {
      SCOPED_TRACE(std::to_string(c.total) + ": " + std::to_string(done));
      monitor.Progress(done);
      EXPECT_EQ(OnScreen(window), window.grab().toImage());
    }
    monitor.SetMessage("done " + std::to_string(c.total));
    EXPECT_EQ(OnScreen(window), window.grab().toImage());
  }
}

} // namespace
} // namespace uitest
