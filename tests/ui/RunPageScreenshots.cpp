/*
 * Runs both run pages on a SQLite source and a MySQL target and hands pictures of them to the
 * caller's save callback. The published session factory makes the sides known, so sessions built
 * through PublishedSessionObjectFactory convert between them. EnterAndConfirm shows a page,
 * answers its start question from a timer and waits for the run to end. For the multi-item page, a
 * process-messages hook lets window events pass during the run and grabs the page once, while the
 * second table is under way.
 */
#include "RunPageScreenshots.h"
#include "../convert/TaskSides.h"
#include "PublishedSides.h"

#include "base/ProcessMessages.h"
#include "base/log/Clock.h"
#include "convert/MysqlTargetSide.h"
#include "convert/SqliteSourceSide.h"
#include "convert/dest/DestSetOptions.h"
#include "convert/dest/TableDestOptions.h"
#include "convert/options/ConvertTypeOptions.h"
#include "convert/session/ConvertSessionObjectFactory.h"
#include "convert/source/NItemSourceSetOptions.h"
#include "convert/source/SchemaChoiceOptions.h"
#include "convert/source/SourceSetOptions.h"
#include "convert/source/TableSourceOptions.h"
#include "convert/task/ConvertSession.h"
#include "support/PublishedTestClock.h"
#include "support/SteppingClock.h"
#include "ui/pages/OutputAllDlg.h"
#include "ui/pages/OutputDlg.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <stdexcept>
#include <string>

namespace uitest {

namespace {

// A recursive CTE numbers rows 1 to rows, and each name is the table name, a dash and the number:
// row 7 of orders is named orders-7.
void AddRows(converttest::SqliteSourceSide& source, const std::string& table, int rows) {
  source.Exec("create table " + table + " (id integer, name text)");
  source.Exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < " + std::to_string(rows) +
              ") insert into " + table + " select i, '" + table + "-' || i from n");
}

// Appends into an existing table of that name and maps every field found there.
void PointAt(TConvertSession& session, const std::string& table) {
  auto& dest = dynamic_cast<TTableDestOptions&>(*session.DestSetOptions->DestOptions);
  dest.SetTableName(table);
  dest.SetLoadType(TLoadType::Append);
  dest.Refresh();
  dest.AddAllFieldsAutoDetect();
}

using testsupport::SteppingClock;

/// The picture of page with the message box now over it drawn in its middle.
QPixmap WithBox(QWidget& page, QWidget& box) {
  QPixmap picture = page.grab();
  const QPixmap boxPicture = box.grab();
  QPainter painter(&picture);
  // Centres the box: a 720-wide page and a 300-wide box put it at x = 210.
  painter.drawPixmap((picture.width() - boxPicture.width()) / 2, (picture.height() - boxPicture.height()) / 2,
                     boxPicture);
  painter.end();
  return picture;
}

/// Shows page going forward and answers its question with OK; onBox gets the box first.
void EnterAndConfirm(TOutputDlg& page, TConvertSession& session, const std::function<void(QMessageBox&)>& onBox) {
  QWidget before;
  page.Session = &session;
  page.OnCloseWizard = [](TWizardDlg& sender) { sender.hide(); };
  page.resize(720, 480);
  bool answered = false;
  QTimer poll;
  // The box is modal, so it is answered from this 50 ms timer, which still fires while the box
  // holds the thread.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible() || !QTest::qWaitForWindowExposed(box)) return;
    poll.stop();
    // Lets the shown box paint before onBox grabs it.
    QTest::qWait(200);
    onBox(*box);
    answered = true;
    // Answers with the default button when there is one, otherwise by accepting the box.
    box->defaultButton() ? box->defaultButton()->click() : box->accept();
  });
  poll.start(50);
  page.ShowPage(false, false, before);
  // Both the answer and the run's end are needed, and after 60 s the function throws instead of
  // hanging.
  if (!QTest::qWaitFor([&] { return answered && !page.Running; }, 60000))
    throw std::runtime_error("the run page's question was not answered");
}

} // namespace

void SaveRunPageScreenshots(const std::function<void(const QPixmap&, const char*)>& save) {
  converttest::SqliteSourceSide source;
  converttest::MysqlTargetSide target;
  // Stays published for the whole function, so both sessions built below use these sides.
  uitest::PublishedSessionFactory sessions{converttest::SidesOf(source, target)};
  AddRows(source, "orders", 2500);
  AddRows(source, "customers", 20000);
  AddRows(source, "products", 300);
  // The unique key and the two rows already there make orders-7 and orders-70 of the 2500 source
  // rows collide, so the single run ends with errors to show.
  target.Exec("create table orders (id int, name varchar(20), unique key (name))");
  target.Exec("insert into orders values (-1, 'orders-7'), (-2, 'orders-70')");
  target.Exec("create table all_rows (id int, name varchar(20))");

  auto single = PublishedSessionObjectFactory().NewSession(std::make_unique<TConvertTypeOptions>("TableToTable"));
  dynamic_cast<TTableSourceOptions&>(*single->SourceSetOptions->SourceOptions).SetTableName("orders");
  PointAt(*single, "orders");
  {
    TOutputDlg page;
    EnterAndConfirm(page, *single, [&](QMessageBox& box) { save(WithBox(page, box), "run-confirm.png"); });
    // Lets the finished page repaint before it is grabbed.
    QTest::qWait(200);
    save(page.grab(), "run-single-done.png");
    page.hide();
  }

  auto tables = PublishedSessionObjectFactory().NewSession(std::make_unique<TConvertTypeOptions>("TableSetToTable"));
  dynamic_cast<TSchemaChoiceOptions&>(*dynamic_cast<TNItemSourceSetOptions&>(*tables->SourceSetOptions).ChoiceOptions)
      .SetSelectedItems(rtl::StringList{"orders", "customers", "products"});
  PointAt(*tables, "all_rows");
  // The window's events pass at every check of the run, so that the second table is seen under
  // way however fast it goes.
  SteppingClock clock;
  testsupport::PublishedTestClock published(clock);
  TOutputAllDlg page;
  bool taken = false;
  // Each call lets events pass, and the page is grabbed only once: when the batch label shows one
  // table done and the percent is neither empty, 0 nor 100.
  SetProcessMessagesHook([&] {
    QCoreApplication::processEvents();
    if (taken || page.findChild<QWidget*>("lblBatchMessage") == nullptr) return;
    const QString percent = page.findChild<QLabel*>("lblPercent")->text();
    const QString items = page.findChild<QLabel*>("lblBatchMessage")->text();
    if (!items.startsWith("1 tables") || percent.isEmpty() || percent.startsWith("0") || percent.startsWith("100"))
      return;
    taken = true;
    save(page.grab(), "run-all-running.png");
  });
  EnterAndConfirm(page, *tables, [](QMessageBox&) {});
  // Cleared before the page it captures goes out of scope.
  SetProcessMessagesHook({});
  if (!taken) throw std::runtime_error("run-all-running.png: the second table was not seen running");
}

} // namespace uitest
