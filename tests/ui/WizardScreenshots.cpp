/*
 * Takes still pictures of wizard pages and of the item-mapping page. Picture runs a wizard over
 * stub pages whose activation presses Next until the wanted class shows; PictureOfWizardPage then
 * grabs that page and closes the wizard. SaveMapScreenshots builds a real session over prepared
 * tables and loads it into a standalone item-map page and its field-mapping dialog. It then
 * catches the message box raised by the page's check with a polling timer.
 */
#include "WizardScreenshots.h"
#include "../convert/TaskSides.h"
#include "PublishedSides.h"

#include "WizardStubs.h"

#include "convert/MysqlTargetSide.h"
#include "convert/SqliteSourceSide.h"
#include "convert/dest/NItemDestSetOptions.h"
#include "convert/maps/ItemMapDestColumnOptions.h"
#include "convert/maps/NToNItemMapOptions.h"
#include "convert/options/ConvertTypeOptions.h"
#include "convert/source/NItemSourceSetOptions.h"
#include "convert/source/SchemaChoiceOptions.h"
#include "convert/source/SchemaContainOptions.h"
#include "convert/task/ConvertSession.h"
#include "ui/pages/ItemMapDlg.h"
#include "ui/pages/MapFieldsDlg.h"
#include "ui/tasks/ConvertWizardFactory.h"
#include "ui/wizard/WizardGridModel.h"
#include "ui/wizard/WizardStringGrid.h"

#include <QApplication>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QTest>
#include <QTimer>

#include <stdexcept>
#include <string>

namespace uitest {

namespace {

/// Runs a wizard of convertType, going Next until the page of that class, which is saved as name.
void Picture(StubPageFactory& pages, const std::string& convertType, const std::string& className, const char* name,
             const std::function<void(const QPixmap&, const char*)>& save) {
  // Starts out as an error so that a wizard which never reaches className throws; a successful
  // picture replaces it with an empty string. The callbacks capture locals by reference, so
  // OnPageMade is cleared before returning.
  std::string error = "the page was not reached";
  pages.OnPageMade = [&](StubPage& page) {
    page.OnActivate = [&](StubPage& self) {
      // Next is called from inside the activation, so every stub page of another class forwards to
      // the next page at once.
      if (self.ClassName != className) return self.Next();
      error = PictureOfWizardPage(
          self, [] {}, name, save);
    };
  };
  TConvertWizardFactory::Run(std::make_unique<TConvertTypeOptions>(convertType), nullptr);
  pages.OnPageMade = nullptr;
  if (!error.empty()) throw std::runtime_error(std::string(name) + ": " + error);
}

/// Shows widget and saves its picture as name.
void Shoot(QWidget& widget, const char* name, const std::function<void(const QPixmap&, const char*)>& save) {
  widget.show();
  // Throws when the widget is never exposed. The 200 ms wait lets the first paint finish before
  // the grab.
  if (!QTest::qWaitForWindowExposed(&widget)) throw std::runtime_error(std::string(name) + ": not shown");
  QTest::qWait(200);
  save(widget.grab(), name);
}

} // namespace

// arrange runs inside the try, so anything it throws is returned as the error. The wizard is
// closed in every case, which lets the caller's Run return.
std::string PictureOfWizardPage(TWizardDlg& page, const std::function<void()>& arrange, const char* name,
                                const std::function<void(const QPixmap&, const char*)>& save) {
  std::string error;
  try {
    arrange();
    if (!QTest::qWaitForWindowExposed(&page)) throw std::runtime_error("the page was not shown");
    QTest::qWait(200);
    save(page.grab(), name);
  } catch (const std::exception& e) {
    error = e.what();
  }
  page.CloseWizard();
  return error;
}

// Both factories register themselves as current for their lifetime. The recorder collects the
// stubs' calls but is not read here.
void SaveWizardScreenshots(const std::function<void(const QPixmap&, const char*)>& save) {
  converttest::SqliteSourceSide source;
  converttest::MysqlTargetSide target;
  StubRecorder recorder;
  StubSessionFactory sessions(recorder, converttest::SidesOf(source, target));
  StubPageFactory pages(recorder);
  Picture(pages, "TableSetToTableSet", "TItemMapDlg", "wizard-frame.png", save);
  Picture(pages, "TableToTable", "TOpenTableDlg", "wizard-frame-first.png", save);
}

void SaveMapScreenshots(const std::function<void(const QPixmap&, const char*)>& save) {
  converttest::SqliteSourceSide source;
  converttest::MysqlTargetSide target;
  uitest::PublishedSessionFactory sessions{converttest::SidesOf(source, target)};
  // The source has columns and tables whose names contain spaces, a semicolon, a slash and mixed
  // case. The target has lower-case and underscored counterparts, and only orders and my_table
  // exist there.
  source.Exec("create table orders (\"CustomerID\" integer, \"Customer ID\" integer, \"x;y\" text, born text)");
  source.Exec("insert into orders values (1, 2, 'a', '2024-01-31')");
  for (const char* name : {"\"my table\"", "my_table", "\"a/b\"", "a_b"})
    source.Exec(std::string("create table ") + name + " (id integer)");
  target.Exec("create table orders (customerid int, customer_id int, `x;y` varchar(10), born date)");
  target.Exec("create table my_table (id int)");

  // The session is built without a wizard. Its source set is given five selected tables and its
  // destination set the target schema before the page loads it.
  TConvertSession session(std::make_unique<TConvertTypeOptions>("TableSetToTableSet"), sessions.Factory());
  dynamic_cast<TSchemaChoiceOptions&>(*dynamic_cast<TNItemSourceSetOptions&>(*session.SourceSetOptions).ChoiceOptions)
      .SetSelectedItems(rtl::StringList{"orders", "my table", "my_table", "a/b", "a_b"});
  dynamic_cast<TSchemaContainOptions&>(*dynamic_cast<TNItemDestSetOptions&>(*session.DestSetOptions).ContainOptions)
      .SetSchema(target.Schema());
  // The page is shown on its own, outside any wizard. Session must be set before LoadFromSession
  // reads from it.
  TItemMapDlg page;
  page.Session = &session;
  page.LoadFromSession();
  page.resize(760, 420);
  Shoot(page, "map-items.png", save);

  TMapFieldsDlg& dialog = page.MapFieldsDlg();
  // The first pair is selected, and the dialog's source and destination options are taken from the
  // session before LoadFieldsMap reads the map for "orders".
  page.SelectPair(0);
  dialog.SourceOptions = session.SourceSetOptions->SourceOptions.get();
  dialog.DestOptions = session.DestSetOptions->DestOptions.get();
  dialog.LoadFieldsMap(
      dynamic_cast<TNToNItemMapOptions&>(*session.ItemMapOptions).DestColumnOptions->GetFieldsMap("orders"));
  Shoot(dialog, "map-fields.png", save);
  dialog.hide();

  // The box is modal, so ValidatePage blocks in its own loop. The 20 ms timer finds the box
  // through activeModalWidget and stops itself so the box is handled once. It then pictures the
  // box and accepts it so ValidatePage returns. If the box is never exposed, the error stays and
  // is thrown afterwards.
  std::string error = "no message box came up";
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    poll.stop();
    if (QTest::qWaitForWindowExposed(box)) {
      QTest::qWait(200);
      // The box over the page it belongs to, the box alone being too small to tell anything.
      QPixmap picture = page.grab();
      const QPixmap boxPicture = box->grab();
      QPainter painter(&picture);
      // The box is centred on the page. For example, a page 760 wide and a box 300 wide put the
      // box at x = 230.
      painter.drawPixmap((picture.width() - boxPicture.width()) / 2, (picture.height() - boxPicture.height()) / 2,
                         boxPicture);
      painter.end();
      save(picture, "map-items-check.png");
      error.clear();
    }
    box->accept();
  });
  poll.start(20);
  page.ValidatePage();
  if (!error.empty()) throw std::runtime_error("map-items-check.png: " + error);
}

} // namespace uitest
