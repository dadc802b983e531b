/*
 * Builds the page that picks the target schema of a set-to-set task and how its tables load. The
 * schema's tables are listed from the published target's dictionary for information only. The
 * constructor fills the schema combo and the table list, and picking a schema in the combo lists
 * them again. LoadFromSession must run before SaveToSession, because it binds FContainOptions,
 * which SaveToSession writes through. It changes the controls only when FromSession holds.
 */
#include "ui/pages/SelectDestDBSchemaDlg.h"

#include "convert/dest/NItemDestSetOptions.h"
#include "convert/source/SchemaContainOptions.h"
#include "convert/task/ConvertSession.h"
#include "db/DBObjectFactory.h"
#include "db/schema/DBDictionary.h"
#include "ui/data/NameComboBox.h"
#include "ui/forms/GuardedSlot.h"
#include "ui/forms/Prompter.h"
#include "ui/published/DBGlobalStore.h"
#include "ui/wizard/WizardGridModel.h"
#include "ui/wizard/WizardStringGrid.h"
#include "ui_SelectDestDBSchemaDlg.h"

#include <QRadioButton>

TSelectDestDBSchemaDlg::TSelectDestDBSchemaDlg()
    : ui(std::make_unique<Ui::TSelectDestDBSchemaDlg>()),
      FDictionary(PublishedTargetDBObjectFactory().GetDictionary()) {
  ui->setupUi(&WorkPanel());
  ui->grdTableList->Model().SetColumns({{"Table", TGridColumnKind::ReadOnly, 400}});
  // QComboBox::activated fires on a user's choice and not on index changes made from code, so the
  // SelectSchema calls below do not list the tables a second time.
  connect(ui->cbbDestSchema, &QComboBox::activated, this, [this] { RunShowingErrors([this] { RefreshTables(); }); });
  RunShowingErrors([this] {
    if (FDictionary.HasSchemas()) {
      SetComboNames(*ui->cbbDestSchema, FDictionary.GetSchemas());
      const std::string current = FDictionary.CurrentSchema;
      // An empty CurrentSchema falls back to the dictionary's default; for example, with
      // CurrentSchema "" and default "main", "main" is selected.
      SelectSchema(current.empty() ? FDictionary.GetDefaultSchema() : current);
    } else {
      ui->lblDestSchema->setText(QStringLiteral("Tables"));
      // The combo stays hidden for a schemaless database; LoadFromSession tests its visibility
      // before selecting a stored schema.
      ui->cbbDestSchema->hide();
    }
    RefreshTables();
  });
}

TSelectDestDBSchemaDlg::~TSelectDestDBSchemaDlg() = default;

void TSelectDestDBSchemaDlg::SelectSchema(const std::string& schema) {
  // An empty name does nothing and shows no warning; only a non-empty name that SelectComboName
  // cannot find produces the warning.
  if (schema.empty() || SelectComboName(*ui->cbbDestSchema, schema)) return;
  GetPrompter().ShowMessage(TMessageKind::Warning, "Target DB Schema: \"" + schema + "\" not exists.");
}

void TSelectDestDBSchemaDlg::RefreshTables() {
  TWizardGridModel& grid = ui->grdTableList->Model();
  // The grid is emptied before the read, so a failing GetTables leaves no rows from the previous
  // schema.
  grid.SetRowCount(0);
  const rtl::StringList tables = FDictionary.GetTables(ComboName(*ui->cbbDestSchema));
  grid.SetRowCount(tables.Count());
  for (int i = 0; i < tables.Count(); ++i) grid.SetCell(0, i, tables[i]);
}

void TSelectDestDBSchemaDlg::LoadFromSession() {
  // The reference dynamic_casts throw std::bad_cast unless the session holds an N-item destination
  // set with schema contain options. The pointer is bound even when FromSession is false, so
  // SaveToSession can still write.
  auto& destSet = dynamic_cast<TNItemDestSetOptions&>(*Session->DestSetOptions);
  FContainOptions = &dynamic_cast<TSchemaContainOptions&>(*destSet.ContainOptions);
  if (!FromSession) return;
  // isVisibleTo(this) holds while the page itself is hidden but is false once the constructor has
  // hidden the combo.
  if (ui->cbbDestSchema->isVisibleTo(this)) SelectSchema(FContainOptions->GetSchema());
  for (const auto& [item, loadType] : LoadTypeButtons()) {
    // Nothing is unchecked first, so a stored load type that matches no button leaves the current
    // check as it is.
    if (FContainOptions->GetLoadType() == loadType) item->setChecked(true);
  }
  // The tables are listed again because SelectSchema changes the combo without firing activated.
  RunShowingErrors([this] { RefreshTables(); });
}

std::vector<std::pair<QRadioButton*, TLoadType>> TSelectDestDBSchemaDlg::LoadTypeButtons() const {
  return {{ui->rbReplace, TLoadType::Replace},
          {ui->rbAppend, TLoadType::Append},
          {ui->rbStructOnly, TLoadType::StructOnly}};
}

std::optional<TLoadType> TSelectDestDBSchemaDlg::ImportType() const {
  for (const auto& [item, loadType] : LoadTypeButtons()) {
    if (item->isChecked()) return loadType;
  }
  return std::nullopt;
}

void TSelectDestDBSchemaDlg::SaveToSession() {
  FContainOptions->SetSchema(ComboName(*ui->cbbDestSchema));
  // ImportType is nullopt when no button is checked, and it is passed on unchanged.
  FContainOptions->SetLoadType(ImportType());
  FContainOptions->Refresh();
}
