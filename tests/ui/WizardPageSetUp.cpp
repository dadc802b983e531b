/*
 * Fills in the wizard page that is showing, chosen by its dynamic type. A table page gets the
 * source table picked, and a query page gets a select of that table. A source-set page gets only
 * that table's row checked, and a target-table page gets the target picked and its activated
 * signal sent. Any other page is left untouched.
 */
#include "WizardPageSetUp.h"

#include "ui/forms/ByteTextEdit.h"
#include "ui/data/NameComboBox.h"
#include "ui/pages/OpenQueryDlg.h"
#include "ui/pages/OpenTableDlg.h"
#include "ui/pages/SelectSourceDBSchemaDlg.h"
#include "ui/pages/SetTableDlg.h"
#include "ui/wizard/WizardGridModel.h"
#include "ui/wizard/WizardStringGrid.h"
#include "ui_OpenQueryDlg.h"
#include "ui_OpenTableDlg.h"
#include "ui_SelectSourceDBSchemaDlg.h"
#include "ui_SetTableDlg.h"

#include <stdexcept>

namespace uitest {

void SetUpPage(TWizardDlg& page, const std::string& source, const std::string& target) {
  if (auto* table = dynamic_cast<TOpenTableDlg*>(&page)) {
    if (!SelectComboName(*table->Form().cbbSourceTable, source)) throw std::runtime_error(source + " is not listed");
  } else if (auto* query = dynamic_cast<TOpenQueryDlg*>(&page)) {
    query->Form().edtSql->SetBytes("select * from \"" + source + "\"");
  } else if (auto* set = dynamic_cast<TSelectSourceDBSchemaDlg*>(&page)) {
    // Column 0 holds the check box and column 1 the table name. Every row whose name differs is
    // unchecked, so no row is checked when the source is absent.
    TWizardGridModel& grid = set->Form().grdTableList->Model();
    for (int row = 0; row < grid.RowCount(); ++row)
      grid.setData(grid.index(row, 0), grid.Cell(1, row) == source ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
  } else if (auto* dest = dynamic_cast<TSetTableDlg*>(&page)) {
    QComboBox& tables = *dest->Controls().cbbDestTable;
    const int index = ComboNames(tables).IndexOf(target);
    if (index < 0) throw std::runtime_error(target + " is not listed");
    tables.setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt sends only for a user's pick. It is
    // emitted here so that the page reacts as it would to a user.
    emit tables.activated(index);
  }
}

} // namespace uitest
