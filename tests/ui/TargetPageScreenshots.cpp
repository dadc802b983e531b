/*
 * Takes pictures of the two target pages inside real wizards. Picture starts a wizard whose source
 * page is a StandInPage that presses Next as soon as it shows. A 20 ms timer watches the top-level
 * widgets for a visible page of the wanted class, then passes it to PictureOfWizardPage to fill
 * and save. SaveTargetPageScreenshots creates the SQLite source and the target tables and installs
 * TargetPageFactory. Source pages then store "orders" and "customers", and the function shoots the
 * table page and the table-set page.
 */
#include "TargetPageScreenshots.h"
#include "../convert/TaskSides.h"

#include "TargetPageFactory.h"
#include "WizardScreenshots.h"
#include "WizardStubs.h"

#include "convert/MysqlTargetSide.h"
#include "convert/SqliteSourceSide.h"
#include "convert/options/ConvertTypeOptions.h"
#include "ui/data/NameComboBox.h"
#include "ui/pages/SelectDestDBSchemaDlg.h"
#include "ui/pages/SetTableDlg.h"
#include "ui/tasks/ConvertWizardFactory.h"
#include "ui/wizard/WizardGridModel.h"
#include "ui_SelectDestDBSchemaDlg.h"
#include "ui_SetTableDlg.h"

#include <QApplication>
#include <QPixmap>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <stdexcept>
#include <string>

namespace uitest {

namespace {

/// Runs a wizard of convertType past its source page; once a page of class Page shows, setUp
/// fills it and it is saved as name.
template <class Page>
void Picture(TargetPageFactory& pages, const std::string& convertType, const std::function<void(Page&)>& setUp,
             const char* name, const std::function<void(const QPixmap&, const char*)>& save) {
  // Stays this text unless the timer finds the page. PictureOfWizardPage's result then replaces
  // it, and an empty result counts as success.
  std::string error = "the page was not reached";
  // Presses Next on the source page at once, so the wizard moves on toward the target page.
  pages.SourceActivate = [](StandInPage& page) { page.Next(); };
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* page = dynamic_cast<Page*>(widget);
      if (!page || !page->isVisible()) continue;
      // Stopped first, so a later tick cannot shoot the same page twice.
      poll.stop();
      error = PictureOfWizardPage(
          *page, [&] { setUp(*page); }, name, save);
      return;
    }
  });
  poll.start(20);
  // The timer ticks while Run runs, and error is checked only after Run returns.
  TConvertWizardFactory::Run(std::make_unique<TConvertTypeOptions>(convertType), nullptr);
  // Cleared so a later wizard's source page waits instead of pressing Next.
  pages.SourceActivate = nullptr;
  if (!error.empty()) throw std::runtime_error(std::string(name) + ": " + error);
}

} // namespace

void SaveTargetPageScreenshots(const std::function<void(const QPixmap&, const char*)>& save) {
  converttest::SqliteSourceSide source;
  converttest::MysqlTargetSide target;
  source.Exec("create table orders (id integer, \"Order Date (UTC)\" text, \"a.b/c\" integer, note text)");
  source.Exec("insert into orders values (1, '2024-01-02 03:04:05', 7, 'n1')");
  source.Exec("create table customers (id integer, name text)");
  target.Exec("create table orders (id int primary key, order_date_utc datetime, A_B_C int, note varchar(20), code "
              "varchar(10) unique)");
  target.Exec("create table customers (id int, name varchar(40))");
  StubRecorder recorder;
  StubSessionFactory sessions(recorder, converttest::SidesOf(source, target));
  TargetPageFactory pages;
  // A table source takes the first name, "orders"; a set source chooses both tables.
  pages.SourceSave = [](TConvertSession& session) { StoreSourceTables(session, {"orders", "customers"}); };
  Picture<TSetTableDlg>(
      pages, "TableToTable",
      [](TSetTableDlg& page) {
        Ui::TSetTableDlg& ui = page.Controls();
        ui.cbbLoadType->setCurrentIndex(ui.cbbLoadType->findText("Update"));
        SelectComboName(*ui.cbbUpdateKey, "code");
        // Row 3 is the source column note.
        page.Grid().SetCell(TSetTableDlg::kNullIf, 3, "none");
      },
      "wizard-set-target.png", save);
  Picture<TSelectDestDBSchemaDlg>(
      pages, "TableSetToTableSet", [](TSelectDestDBSchemaDlg& page) { page.Controls().rbAppend->setChecked(true); },
      "wizard-set-target-set.png", save);
}

} // namespace uitest
