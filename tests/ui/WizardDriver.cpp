/*
 * Drives a wizard from inside its own event loop. Then and Await queue steps, and Drive starts the
 * run with a watchdog and a first step posted twice. RunNext runs one step at a time and posts the
 * next only after the current one returns. Steps act on the one visible TWizardDlg that Page
 * finds; Click, Type, Key and CloseWindow all use it. Posted timers use context_ as their context
 * object, which Drive deletes, so Qt drops any still pending. BlockWatch is an event filter that
 * records one window's blocked and unblocked events.
 */
#include "WizardDriver.h"

#include "ui/forms/FormFunctions.h"
#include "ui/wizard/WizardDlg.h"
#include "ui/wizard/WizardTree.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace uitest {

namespace {

/// Long enough for any wizard a test drives; only a hung wizard meets it.
constexpr int kWatchdogMs = 120000;
/// How often a step that awaits something looks again.
constexpr int kAwaitPollMs = 10;

} // namespace

WizardDriver::WizardDriver()
    : ClassOf([](const TWizardDlg& page) { return std::string(page.metaObject()->className()); }) {}

WizardDriver::~WizardDriver() = default;

WizardDriver& WizardDriver::Then(Step step) {
  // The step takes any condition set by Await, and the condition is then cleared so only this step
  // waits.
  steps_.push_back({std::move(nextReady_), std::move(step)});
  nextReady_ = nullptr;
  return *this;
}

WizardDriver& WizardDriver::Await(std::function<bool()> ready) {
  nextReady_ = std::move(ready);
  return *this;
}

void WizardDriver::Drive(const std::function<void()>& run) {
  // driving_ lets RunNext ignore timers that fire outside a drive.
  driving_ = true;
  context_ = std::make_unique<QObject>();
  QTimer watchdog;
  watchdog.setSingleShot(true);
  // The watchdog is a local timer with context_ as receiver, so it cannot fire once Drive returns.
  QObject::connect(&watchdog, &QTimer::timeout, context_.get(), [this] { Watchdog(); });
  watchdog.start(kWatchdogMs);
  // Posted twice, so that the first step comes after what the wizard's start posted.
  QTimer::singleShot(0, context_.get(), [this] { QTimer::singleShot(0, context_.get(), [this] { RunNext(); }); });
  try {
    run();
  } catch (...) {
    // On an exception from run, the state is reset and the steps are dropped before rethrowing, so
    // a later Drive starts clean.
    driving_ = false;
    context_.reset();
    steps_.clear();
    throw;
  }
  driving_ = false;
  context_.reset();
  // Steps still queued mean the wizard ended before the test finished with it.
  EXPECT_TRUE(steps_.empty()) << steps_.size() << " step(s) left when the wizard ended";
  steps_.clear();
}

void WizardDriver::RunNext() {
  if (!driving_ || steps_.empty()) return;
  // An unready step stays at the front and is polled again every kAwaitPollMs (10 ms).
  if (steps_.front().Ready && !steps_.front().Ready()) {
    QTimer::singleShot(kAwaitPollMs, context_.get(), [this] { RunNext(); });
    return;
  }
  // The step is moved out and popped before it runs, so steps it plans or clears see a queue
  // without it.
  const Step step = std::move(steps_.front().Run);
  steps_.pop_front();
  try {
    step();
  } catch (const std::exception& e) {
    ADD_FAILURE() << "step failed: " << e.what();
    // After a failed step, the remaining steps are dropped and every visible wizard is closed so
    // run can return.
    steps_.clear();
    for (TWizardDlg* page : VisiblePages()) page->CloseWizard();
    return;
  }
  // A zero timer lets the events this step caused be handled before the next step.
  QTimer::singleShot(0, context_.get(), [this] { RunNext(); });
}

void WizardDriver::Watchdog() {
  ADD_FAILURE() << "the wizard did not end; " << steps_.size() << " step(s) left";
  steps_.clear();
  for (TWizardDlg* page : VisiblePages()) page->CloseWizard();
}

std::vector<TWizardDlg*> WizardDriver::VisiblePages() {
  std::vector<TWizardDlg*> pages;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* page = dynamic_cast<TWizardDlg*>(widget); page && page->isVisible()) pages.push_back(page);
  return pages;
}

TWizardDlg& WizardDriver::Page() {
  const std::vector<TWizardDlg*> pages = VisiblePages();
  // Throws when no page or more than one page is visible.
  if (pages.size() != 1) throw std::runtime_error(std::to_string(pages.size()) + " pages are visible, not one");
  return *pages.front();
}

void WizardDriver::ExpectPage(const std::string& className, const std::string& title,
                              const std::vector<std::string>& steps, int stepIndex) const {
  const TWizardDlg& page = Page();
  EXPECT_EQ(ClassOf(page), className);
  EXPECT_EQ(page.windowTitle().toStdString(), title);
  EXPECT_EQ(page.WizardTree->Items().Items(), steps);
  EXPECT_EQ(page.WizardTree->ItemIndex(), stepIndex);
}

void WizardDriver::Click(const std::string& name) {
  QAbstractButton& button = FindComponentOrRaise<QAbstractButton>(Page(), name);
  // Refuses hidden or disabled buttons, which a user could not click either.
  if (!button.isVisible() || !button.isEnabled()) throw std::runtime_error(name + " cannot be clicked");
  QTest::mouseClick(&button, Qt::LeftButton);
}

void WizardDriver::Type(const std::string& name, const std::string& text) {
  QLineEdit& edit = FindComponentOrRaise<QLineEdit>(Page(), name);
  // Selecting all and pressing Delete empties the edit, then the text is typed key by key.
  edit.selectAll();
  QTest::keyClick(&edit, Qt::Key_Delete);
  QTest::keyClicks(&edit, QString::fromStdString(text));
}

void WizardDriver::Key(int key) { QTest::keyClick(&Page(), static_cast<Qt::Key>(key)); }

void WizardDriver::CloseWindow() { Page().close(); }

BlockWatch::BlockWatch(QWidget& window) { window.installEventFilter(this); }

bool BlockWatch::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::WindowBlocked) blocked_ = true;
  if (event->type() == QEvent::WindowUnblocked) {
    blocked_ = false;
    // everUnblocked_ stays true until Restart, even if the window is blocked again.
    everUnblocked_ = true;
  }
  // The base call is returned so the event still reaches the window.
  return QObject::eventFilter(watched, event);
}

} // namespace uitest
