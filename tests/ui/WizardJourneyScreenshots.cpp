/*
 * Drives four conversion wizards through their real pages, from a SQLite source into a MySQL
 * target side, and saves a picture of each page as it first appears. A Journey runs a polling
 * timer while TConvertWizardFactory::Run blocks inside the wizard. Each tick does one of three
 * things: it answers a visible message box, or it shoots, sets up and moves on from a newly shown
 * page, or it shoots and closes the run page once its run has finished. An error inside a tick is
 * kept, the wizard is closed, and Run rethrows the error after the wizard returns.
 * SaveWizardJourneyScreenshots publishes the factories, fills the tables and runs the journeys in
 * order, clearing the page factory however it ends.
 */
#include "WizardJourneyScreenshots.h"
#include "../convert/TaskSides.h"
#include "PublishedSides.h"

#include "ScreenshotMain.h"
#include "WizardPageSetUp.h"
#include "convert/MysqlTargetSide.h"
#include "convert/SqliteSourceSide.h"
#include "convert/options/ConvertTypeOptions.h"
#include "ui/pages/OutputDlg.h"
#include "ui/pages/SessionPageFactory.h"
#include "ui/tasks/ConvertWizardFactory.h"
#include "ui/wizard/WizardDlg.h"

#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <stdexcept>
#include <string>

namespace uitest {

namespace {

// Rows put into the long-named table for the table-to-table journey; the other journeys use the
// kRows table.
constexpr int kLongRunRows = 200000;
constexpr int kRows = 500;
// Interval of the polling timer; each tick takes at most one action on the wizard.
constexpr int kPollMs = 100;
// Upper bound on waiting for the window manager's frame; after it the window is grabbed without
// its frame.
constexpr int kFrameWaitMs = 2000;
/// A source table whose name makes the run's status line longer than the window.
const std::string kLongTable = "orders_of_the_whole_year_" + std::string(150, 'x');
constexpr const char* kTable = "notes";

// Returns the first visible wizard window in Qt's top-level list, or null when none is showing, as
// between one page hiding and the next showing.
TWizardDlg* VisiblePage() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* page = qobject_cast<TWizardDlg*>(widget); page && page->isVisible()) return page;
  return nullptr;
}

/// Goes through one wizard: each new page is shot and set up, then Next; "Start Converting?" is
/// answered OK; the run page is shot again once its run has ended, and closed.
class Journey {
public:
  // save is held by reference, so the caller's function must outlive the Journey. The timer is
  // connected here but starts ticking only in Run.
  Journey(std::string convertType, std::string source, const std::function<void(const QPixmap&, const char*)>& save)
      : FConvertType(std::move(convertType)), FSource(std::move(source)), FSave(save) {
    QObject::connect(&FPoll, &QTimer::timeout, [this] { Step(); });
  }

  // Run blocks until the wizard ends, so all page work happens in FPoll's ticks inside the
  // wizard's event loop. A kept error is reported ahead of the not-done check, because a failing
  // tick closes the wizard without setting FDone.
  void Run() {
    FPoll.start(kPollMs);
    TConvertWizardFactory::Run(std::make_unique<TConvertTypeOptions>(FConvertType), nullptr);
    FPoll.stop();
    if (!FError.empty()) throw std::runtime_error(FConvertType + ": " + FError);
    if (!FDone) throw std::runtime_error(FConvertType + ": the wizard ended before its run");
  }

private:
  // File names come out as, for example, journey-TableToTable-1.png or
  // journey-TableToTable-done.png.
  void Shoot(QWidget& window, const std::string& suffix) {
    // With the window manager's frame once it is known, else the window alone.
    const auto framed = [&window] {
      const QRect frame = window.frameGeometry();
      return frame != window.geometry() && frame.contains(window.geometry());
    };
    // qWaitFor returns as soon as framed holds. If it never does, the grab below falls back to
    // window.grab(), and the extra 300 ms lets the window finish painting.
    QTest::qWaitFor(framed, kFrameWaitMs);
    QTest::qWait(300);
    const QPixmap picture = framed() ? GrabScreen({&window}) : window.grab();
    FSave(picture, ("journey-" + FConvertType + "-" + suffix + ".png").c_str());
  }

  // The QTest waits inside Act spin the event loop and can fire FPoll again, and FBusy makes such
  // a nested tick return at once. On an error, closing the visible wizard makes Run return so that
  // the error can be thrown.
  void Step() {
    if (FBusy) return;
    FBusy = true;
    try {
      Act();
    } catch (const std::exception& e) {
      FError = e.what();
      if (TWizardDlg* page = VisiblePage()) page->CloseWizard();
    }
    FBusy = false;
  }

  void Act() {
    // A modal message box, such as "Start Converting?", is handled before any page. Its default
    // button is clicked, or the box is accepted when it has none. FAnswered then lets the run page
    // count as finished.
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); box && box->isVisible()) {
      if (!QTest::qWaitForWindowExposed(box)) return;
      FAnswered = true;
      box->defaultButton() ? box->defaultButton()->click() : box->accept();
      return;
    }
    TWizardDlg* page = VisiblePage();
    // With no page showing, or one not yet exposed, the tick does nothing and a later tick tries
    // again.
    if (!page || !QTest::qWaitForWindowExposed(page)) return;
    // A page other than the last one seen is shot with the next number, so pictures count from 1
    // in order of appearance. Every page but the run page is then set up and left with Next; the
    // run page waits for its run.
    if (page != FLast) {
      FLast = page;
      Shoot(*page, std::to_string(++FPages));
      if (!dynamic_cast<TOutputDlg*>(page)) {
        SetUpPage(*page, FSource, kTable);
        page->findChild<QPushButton*>("btnNext")->click();
      }
      return;
    }
    // The run page is shot as done only when the box has been answered, Running is false and the
    // output contains "End Convert". Until then, every tick returns at one of these checks.
    auto* run = dynamic_cast<TOutputDlg*>(page);
    if (!run || !FAnswered || run->Running) return;
    if (!page->findChild<QPlainTextEdit*>("memOutput")->toPlainText().contains("End Convert")) return;
    Shoot(*page, "done");
    FDone = true;
    page->CloseWizard();
  }

  std::string FConvertType;
  std::string FSource;
  const std::function<void(const QPixmap&, const char*)>& FSave;
  QTimer FPoll;
  TWizardDlg* FLast = nullptr;
  int FPages = 0;
  bool FAnswered = false;
  bool FDone = false;
  bool FBusy = false;
  std::string FError;
};

// Creates the table with id and name columns and fills it through a recursive CTE. With rows =
// 500, the ids run from 1 to 500 and the names from 'name-1' to 'name-500'. The table name is
// double-quoted so that the long name is taken as it is.
void AddRows(converttest::SqliteSourceSide& source, const std::string& table, int rows) {
  source.Exec("create table \"" + table + "\" (id integer, name text)");
  source.Exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < " + std::to_string(rows) +
              ") insert into \"" + table + "\" select i, 'name-' || i from n");
}

} // namespace

// Both factories are published for as long as this runs. CurrentSessionPageFactory points at a
// local, so it is reset on the normal path and before any exception is rethrown. An error in one
// journey skips the journeys after it.
void SaveWizardJourneyScreenshots(const std::function<void(const QPixmap&, const char*)>& save) {
  converttest::SqliteSourceSide source;
  converttest::MysqlTargetSide target;
  uitest::PublishedSessionFactory sessions{converttest::SidesOf(source, target)};
  TDBToDBSessionPageFactory pages;
  CurrentSessionPageFactory = &pages;
  AddRows(source, kLongTable, kLongRunRows);
  AddRows(source, kTable, kRows);
  // Only the short-named table exists on the target, and every journey picks it on its target
  // page.
  target.Exec(std::string("create table ") + kTable + " (id int, name varchar(40))");
  try {
    Journey("TableToTable", kLongTable, save).Run();
    Journey("QueryToTable", kTable, save).Run();
    Journey("TableSetToTable", kTable, save).Run();
    Journey("TableSetToTableSet", kTable, save).Run();
  } catch (...) {
    CurrentSessionPageFactory = nullptr;
    throw;
  }
  CurrentSessionPageFactory = nullptr;
}

} // namespace uitest
