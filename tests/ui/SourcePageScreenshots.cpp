/*
 * Takes screenshots of the three source pages by running real conversion wizards over a SQLite
 * source and a MariaDB target that are published for the call. Picture arms a zero-delay timer and
 * then starts the wizard, so the timer fires inside the wizard's event loop once its first page is
 * visible. There the page is arranged and pictured through PictureOfWizardPage, whose error text
 * is kept for after the wizard returns. Any error, including never finding a page, is raised then
 * with the picture's name.
 */
#include "SourcePageScreenshots.h"
#include "../convert/TaskSides.h"
#include "PublishedSides.h"

#include "DataViewFixture.h"
#include "SourcePagesFixture.h"
#include "WizardScreenshots.h"

#include "convert/MysqlTargetSide.h"
#include "convert/SqliteSourceSide.h"
#include "convert/options/ConvertTypeOptions.h"
#include "convert/session/ConvertSessionObjectFactory.h"
#include "ui/data/NameComboBox.h"
#include "ui/pages/OpenQueryDlg.h"
#include "ui/pages/OpenTableDlg.h"
#include "ui/pages/SelectSourceDBSchemaDlg.h"
#include "ui/tasks/ConvertWizardFactory.h"
#include "ui/wizard/WizardGridModel.h"
#include "ui/wizard/WizardStringGrid.h"
#include "ui_OpenQueryDlg.h"
#include "ui_OpenTableDlg.h"
#include "ui_SelectSourceDBSchemaDlg.h"

#include <QApplication>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <stdexcept>
#include <string>

namespace uitest {

namespace {

TWizardDlg* VisiblePage() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* page = qobject_cast<TWizardDlg*>(widget); page && page->isVisible()) return page;
  return nullptr;
}

/// Runs a wizard of convertType; its first page is arranged, then saved as name.
void Picture(const std::string& convertType, const std::function<void(TWizardDlg&)>& arrange, const char* name,
             const std::function<void(const QPixmap&, const char*)>& save) {
  // The text starts non-empty, so a timer that finds no visible page still makes Picture raise.
  std::string error = "the page was not reached";
  // A zero-delay single shot runs only once Run below has entered its event loop, when the first
  // page is up.
  QTimer::singleShot(0, [&] {
    TWizardDlg* page = VisiblePage();
    if (!page) return;
    error = PictureOfWizardPage(
        *page, [&] { arrange(*page); }, name, save);
  });
  TConvertWizardFactory::Run(std::make_unique<TConvertTypeOptions>(convertType), nullptr);
  if (!error.empty()) throw std::runtime_error(std::string(name) + ": " + error);
}

} // namespace

void SaveSourcePageScreenshots(const std::function<void(const QPixmap&, const char*)>& save) {
  converttest::SqliteSourceSide source;
  converttest::MysqlTargetSide target;
  uitest::PublishedSessionFactory sessions{converttest::SidesOf(source, target)};
  SourcePagesFactory pages;
  CreateHardTable(source.Factory().GetConnection());
  // SQLite reads "" inside a quoted name as one quote, so the third name creates a table called
  // it's "q".
  for (const char* name : {"t", "[t]", "it's \"\"q\"\"", "<b>x</b>", "line\nbreak", "\xF0\x9F\x98\x80 four"})
    source.Exec("create table \"" + std::string(name) + "\" (v)");
  source.Exec("create view recent as select * from hard");

  Picture(
      "TableSetToTable",
      [](TWizardDlg& page) {
        auto& form = dynamic_cast<TSelectSourceDBSchemaDlg&>(page).Form();
        form.chkShowViews->setChecked(true);
        TWizardGridModel& grid = form.grdTableList->Model();
        grid.SetCell(0, 1, "0");
        grid.SetCell(0, 3, "0");
      },
      "wizard-source-set.png", save);
  Picture(
      "TableToTable",
      [](TWizardDlg& page) {
        auto& form = dynamic_cast<TOpenTableDlg&>(page).Form();
        if (!SelectComboName(*form.cbbSourceTable, "hard")) throw std::runtime_error("no table hard");
      },
      "wizard-open-table.png", save);
  Picture(
      "QueryToTable",
      [](TWizardDlg& page) {
        auto& form = dynamic_cast<TOpenQueryDlg&>(page).Form();
        // The SQL is set as raw bytes, so the CRLF line ends reach the editor as written.
        form.edtSql->SetBytes("select *\r\n  from hard\r\n where id <= 20;");
        form.btnGetFields->click();
      },
      "wizard-open-query.png", save);
}

} // namespace uitest
