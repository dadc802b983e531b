/*
 * Shows one side's schemas and objects and carries out the tree's popup commands. ShowDatabase
 * binds the factory, dictionary and SQL executor, fills the schema list, creates the popup items
 * once, builds the root and category nodes, lists the default schema and may then switch to the
 * dictionary's remembered one. Tables and views are read before the tree is touched, and each
 * object node keeps the schema that was current when it was filled, so commands use the raw names
 * whatever the display shows. FFactory and FDictionary stay null until ShowDatabase; RefreshTree
 * and SchemaChange check for that.
 */
#include "app/DBObjectView.h"

#include "db/DBObjectFactory.h"
#include "db/logon/DBLogon.h"
#include "db/schema/DBDictionary.h"
#include "db/schema/TableCreator.h"
#include "db/schema/TableInfo.h"
#include "db/sql/UniSqlExecutor.h"
#include "ui/data/DataCellText.h"
#include "ui/forms/GuardedSlot.h"
#include "ui/forms/Prompter.h"
#include "ui/forms/WaitCursor.h"
#include "ui/tables/CreateTableDlg.h"
#include "ui/tables/NewTableCreator.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QTreeWidget>

#include <exception>

// The icons live in this library's resources, which a static library must register itself.
static void InitDBObjectViewResources() { Q_INIT_RESOURCE(DBObjectView); }

namespace {

/// Where an entry of the schema list keeps its raw schema.
constexpr int kEntryRole = Qt::UserRole;

constexpr const char* kTablesText = "Tables";
constexpr const char* kViewsText = "Views";
constexpr const char* kSelectTableText = "Please select a table.";

struct TItemText {
  const char* Caption;
  const char* Hint;
};
// The order matches TItem (Refresh, CreateTable, DropTable, TableStruct, TableData); FItems and
// the commands array are indexed the same way.
constexpr TItemText kItemTexts[] = {
    {"Refresh", "Refresh Object Tree"},         {"Create Table", "Create New Table"},   {"Drop Table", "Drop Table"},
    {"View Table Struct", "View Table Struct"}, {"View Table Data", "View Table Data"},
};

// The order matches TImage, so FImages[kTableImage] is the table icon.
constexpr const char* kImageFiles[] = {":/dbobjects/database.png", ":/dbobjects/tables.png", ":/dbobjects/views.png",
                                       ":/dbobjects/table.png", ":/dbobjects/view.png"};

// Bytes are copied unchanged, with no encoding conversion, so a name that is not valid text still
// round-trips through RawOf and matches exactly in findData.
QByteArray Raw(const std::string& text) { return QByteArray(text.data(), static_cast<qsizetype>(text.size())); }

std::string RawOf(const QVariant& value) {
  const QByteArray bytes = value.toByteArray();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

/// A name as the view shows it: plain text, line breaks and tabs marked.
QString Shown(const std::string& name) { return QString::fromStdString(PlainCellText(name)); }

/// A table or view node. It keeps the schema and name it was listed under and makes its text
/// and icon only when the tree asks for them, so that a refresh of many thousand objects stores
/// no text of its own per node and converts only the names that are shown.
class TObjectNode final : public QTreeWidgetItem {
public:
  // A type of its own lets ObjectOf tell object nodes from the root and category nodes before it
  // casts.
  static constexpr int kType = QTreeWidgetItem::UserType + 1;

  TObjectNode(TDBObjectName object, QIcon icon)
      : QTreeWidgetItem(kType), Object(std::move(object)), FIcon(std::move(icon)) {}

  QVariant data(int column, int role) const override {
    // Display and edit text are made from Object.Name on each request, with marks for line breaks
    // and tabs; nothing is stored per node.
    if (column == 0 && (role == Qt::DisplayRole || role == Qt::EditRole)) return Shown(Object.Name);
    if (column == 0 && role == Qt::DecorationRole) return FIcon;
    return QTreeWidgetItem::data(column, role);
  }

  const TDBObjectName Object;

private:
  const QIcon FIcon;
};

} // namespace

TDBObjectView::TDBObjectView(QTreeWidget& tree, QLabel& schemaLabel, QComboBox& schemaList, QMenu& popupMenu)
    : FTree(tree), FSchemaLabel(schemaLabel), FSchemaList(schemaList), FPopupMenu(popupMenu),
      FSqlExecutor(std::make_unique<TUniSqlExecutor>()), FStructureDlg(std::make_unique<TCreateTableDlg>()) {
  InitDBObjectViewResources();
  // Each TImage slot gets its icon from the resource path at the same index.
  for (int image = 0; image < kImageCount; ++image) FImages[image] = QIcon(kImageFiles[image]);
  // The structure dialog only displays a table; it is never used here to create one.
  FStructureDlg->SetReadOnlyMode();
  // activated fires only on a user's choice, so the setCurrentIndex calls in SelectListedSchema do
  // not start a switch.
  connect(&FSchemaList, &QComboBox::activated, this, [this](int index) { RunGuarded([&] { SchemaChange(index); }); });
  connect(&FTree, &QTreeWidget::currentItemChanged, this, [this] { RunGuarded([&] { TreeChange(); }); });
  connect(&FTree, &QTreeWidget::itemDoubleClicked, this, [this] {
    RunGuarded([&] {
      if (OnViewTableData) OnViewTableData();
    });
  });
  // Without the custom policy, the tree would not emit customContextMenuRequested.
  FTree.setContextMenuPolicy(Qt::CustomContextMenu);
  connect(&FTree, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& pos) { ShowPopup(pos); });
}

TDBObjectView::~TDBObjectView() = default;

void TDBObjectView::CreatePopupItems() {
  // Runs only once: after the first call the Refresh slot is set, and later ShowDatabase calls
  // reuse the items.
  if (FItems[kRefresh]) return;
  using TCommand = void (TDBObjectView::*)();
  // The null last entry is View Table Data, which calls OnViewTableData instead of a member.
  const TCommand commands[] = {&TDBObjectView::RefreshExecute, &TDBObjectView::CreateTableExecute,
                               &TDBObjectView::DropTableExecute, &TDBObjectView::TableStructExecute, nullptr};
  // Inserting before the menu's current first action puts the five items at the top in TItem
  // order; an empty menu gets them appended.
  QAction* before = FPopupMenu.actions().isEmpty() ? nullptr : FPopupMenu.actions().front();
  for (int item = 0; item < kItemCount; ++item) {
    auto* action = new QAction(QString::fromUtf8(kItemTexts[item].Caption), &FPopupMenu);
    action->setToolTip(QString::fromUtf8(kItemTexts[item].Hint));
    action->setStatusTip(action->toolTip());
    const TCommand command = commands[item];
    connect(action, &QAction::triggered, this, [this, command] {
      RunGuarded([&] {
        if (command)
          (this->*command)();
        else if (OnViewTableData)
          OnViewTableData();
      });
    });
    FPopupMenu.insertAction(before, action);
    FItems[item] = action;
  }
}

void TDBObjectView::SetItemsEnabled(bool enabled) {
  for (QAction* item : FItems)
    if (item) item->setEnabled(enabled);
}

void TDBObjectView::ShowDatabase(TDBObjectFactory& factory) {
  FFactory = &factory;
  FDictionary = &factory.GetDictionary();
  FSqlExecutor->SetConnection(factory.GetConnection());
  // The remembered schema is saved before FSchema is set to the default, because the tree is first
  // filled with the default.
  const std::string wanted = FDictionary->CurrentSchema;
  FSchema = FDictionary->GetDefaultSchema();
  FillSchemas();
  CreatePopupItems();
  BuildTree(FDictionary->GetDatabaseName());
  RefreshTree();
  SetItemsEnabled(true);
  const bool odbc = FDictionary->GetDBType() == "ODBC";
  // For an ODBC side, Create Table, Drop Table and View Table Struct are hidden. FItems is set by
  // now because CreatePopupItems ran above.
  for (TItem item : {kCreateTable, kDropTable, kTableStruct}) FItems[item]->setVisible(!odbc);
  // The dictionary is set to the listed schema before the optional switch, so a switch that fails
  // leaves it on the default.
  FDictionary->CurrentSchema = FSchema;
  const bool wantedListed = FSchemaList.findData(Raw(wanted), kEntryRole, Qt::MatchExactly) >= 0;
  // Switches only when the side has schemas, the remembered one is in the list and it differs from
  // the default.
  if (FDictionary->HasSchemas() && wantedListed && wanted != FSchema) SwitchSchema(wanted);
}

void TDBObjectView::FillSchemas() {
  FSchemaList.clear();
  const bool shown = FDictionary->HasSchemas();
  FSchemaLabel.setVisible(shown);
  FSchemaList.setVisible(shown);
  // Without schemas, the label and list are hidden and the list stays empty.
  if (!shown) return;
  for (const std::string& schema : FDictionary->GetSchemas()) FSchemaList.addItem(Shown(schema), Raw(schema));
  SelectListedSchema(FSchema);
  FSchemaList.setEnabled(true);
}

void TDBObjectView::SelectListedSchema(const std::string& schema) {
  // findData gives -1 for a schema that is not listed, and index -1 leaves the list without a
  // selection.
  FSchemaList.setCurrentIndex(FSchemaList.findData(Raw(schema), kEntryRole, Qt::MatchExactly));
}

void TDBObjectView::BuildTree(const std::string& rootText) {
  FTree.setIconSize(QSize(16, 16));
  // Every row is one line of text beside a small icon; one height for all spares the tree
  // measuring each of many thousand rows.
  FTree.setUniformRowHeights(true);
  // clear deletes every node, so the old root and category pointers are replaced immediately
  // below.
  FTree.clear();
  FRootNode = NewNode(rootText, kDatabaseImage);
  FTablesNode = NewNode(kTablesText, kTablesImage);
  FViewsNode = NewNode(kViewsText, kViewsImage);
  for (QTreeWidgetItem* category : {FTablesNode, FViewsNode}) {
    // The indicator shows even on an empty category, so it still reads as expandable.
    category->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    FRootNode->addChild(category);
  }
  FTree.addTopLevelItem(FRootNode);
}

QTreeWidgetItem* TDBObjectView::NewNode(const std::string& rawText, TImage image) const {
  auto* node = new QTreeWidgetItem;
  node->setText(0, Shown(rawText));
  node->setIcon(0, FImages[image]);
  return node;
}

void TDBObjectView::Clear() {
  FSchemaList.clear();
  FTree.clear();
  // Null nodes make RefreshTree return early until the next ShowDatabase.
  FRootNode = FTablesNode = FViewsNode = nullptr;
  SetItemsEnabled(false);
}

TDBObjectView::TObjectLists TDBObjectView::ReadObjects(const std::string& schema) const {
  // The wait cursor lasts only while both lists are read; an exception here leaves the tree
  // untouched.
  const TWaitCursor wait(FTree);
  return {FDictionary->GetTables(schema), FDictionary->GetViews(schema)};
}

void TDBObjectView::RefreshTree() {
  if (!FDictionary || !FRootNode) return;
  FillTree(ReadObjects(FSchema));
}

void TDBObjectView::FillTree(const TObjectLists& objects) {
  FillCategory(*FTablesNode, objects.Tables, kTableImage);
  FillCategory(*FViewsNode, objects.Views, kViewImage);
  // Only these have children: expanding them expands everything without visiting every node.
  for (QTreeWidgetItem* node : {FRootNode, FTablesNode, FViewsNode}) node->setExpanded(true);
}

void TDBObjectView::FillCategory(QTreeWidgetItem& category, const rtl::StringList& names, TImage image) {
  // Old object nodes are taken out and deleted before the new list goes in.
  qDeleteAll(category.takeChildren());
  QList<QTreeWidgetItem*> nodes;
  nodes.reserve(static_cast<qsizetype>(names.Count()));
  // Each node is stamped with FSchema as it is now, which is why SwitchSchema sets FSchema before
  // FillTree.
  for (const std::string& name : names) nodes.append(new TObjectNode({FSchema, name}, FImages[image]));
  category.addChildren(nodes);
}

bool TDBObjectView::BusyAndSaid() const {
  // With no busy check set, the side counts as idle.
  if (!FIsBusy || !FIsBusy()) return false;
  GetPrompter().ShowMessage(TMessageKind::Warning, kTaskRunning);
  return true;
}

void TDBObjectView::SchemaChange(int index) {
  if (!FDictionary || index < 0) return;
  if (BusyAndSaid()) {
    // The combo already shows the user's pick; putting FSchema back keeps list and tree on the
    // same schema.
    SelectListedSchema(FSchema);
    return;
  }
  SwitchSchema(RawOf(FSchemaList.itemData(index, kEntryRole)));
}

void TDBObjectView::SwitchSchema(const std::string& schema) {
  try {
    // The read comes first: when it or SetDatabase throws, FSchema, root text, tree and dictionary
    // are still unchanged.
    const TObjectLists objects = ReadObjects(schema);
    FFactory->GetDBLogon().SetDatabase(schema);
    FSchema = schema;
    FRootNode->setText(0, Shown(schema));
    FillTree(objects);
    FDictionary->CurrentSchema = schema;
    SelectListedSchema(schema);
  } catch (const std::exception& e) {
    // The list goes back to the schema the tree shows, and the error is shown to the user.
    SelectListedSchema(FSchema);
    GetPrompter().ShowMessage(TMessageKind::Error, e.what());
  }
}

std::optional<TDBObjectName> TDBObjectView::ObjectOf(const QTreeWidgetItem* node) const {
  if (!node || node->type() != TObjectNode::kType) return std::nullopt;
  // Only direct children of the two categories count as objects.
  if (node->parent() != FTablesNode && node->parent() != FViewsNode) return std::nullopt;
  return static_cast<const TObjectNode*>(node)->Object;
}

std::optional<TDBObjectName> TDBObjectView::GetSelectedObject() const { return ObjectOf(FTree.currentItem()); }

std::optional<TDBObjectName> TDBObjectView::GetSelectedTable() const {
  const QTreeWidgetItem* node = FTree.currentItem();
  // The node's parent must be the Tables node; a view or a category gives none.
  if (!node || node->parent() != FTablesNode) return std::nullopt;
  return ObjectOf(node);
}

void TDBObjectView::TreeChange() {
  const std::optional<TDBObjectName> table = GetSelectedTable();
  // Drop Table and View Table Struct are enabled only while a table is selected.
  for (TItem item : {kDropTable, kTableStruct})
    if (FItems[item]) FItems[item]->setEnabled(table.has_value());
  // When no table is selected, CurrentTable is set to an empty string.
  if (FDictionary) FDictionary->CurrentTable = table ? table->Name : std::string();
}

void TDBObjectView::ShowPopup(const QPoint& pos) {
  // The menu acts on the node under the mouse, never on one selected before.
  if (QTreeWidgetItem* node = FTree.itemAt(pos)) FTree.setCurrentItem(node);
  // The tree gives pos in viewport coordinates, so it is mapped from the viewport.
  FPopupMenu.popup(FTree.viewport()->mapToGlobal(pos));
}

void TDBObjectView::RefreshExecute() {
  if (!BusyAndSaid()) RefreshTree();
}

void TDBObjectView::CreateTableExecute() {
  if (BusyAndSaid()) return;
  TNewTableCreator creator(*FFactory);
  try {
    creator.Execute();
  } catch (...) {
    // The tree is refreshed on failure too, so whatever the creator did before it failed is shown;
    // the error then goes up to RunGuarded.
    RefreshTree();
    throw;
  }
  RefreshTree();
}

std::optional<TDBObjectName> TDBObjectView::SelectedTableOrSay() const {
  std::optional<TDBObjectName> table = GetSelectedTable();
  if (!table) GetPrompter().ShowMessage(TMessageKind::Information, kSelectTableText);
  return table;
}

void TDBObjectView::DropTableExecute() {
  if (BusyAndSaid()) return;
  const std::optional<TDBObjectName> table = SelectedTableOrSay();
  if (!table) return;
  // The confirmation shows the name with marks; the SQL below uses the raw schema and name.
  if (!GetPrompter().Confirm("Drop table " + PlainCellText(table->Name) + "?")) return;
  // When the statement throws, no refresh follows and the error goes up to RunGuarded.
  FSqlExecutor->Execute(FDictionary->GetDropTableSql(table->Schema, table->Name));
  RefreshTree();
}

void TDBObjectView::TableStructExecute() {
  // There is no busy check here: this only reads the table's description.
  const std::optional<TDBObjectName> table = SelectedTableOrSay();
  if (!table) return;
  const std::unique_ptr<TTableInfo> info = FDictionary->GetTableInfo(table->Schema, table->Name);
  std::unique_ptr<TTableCreator> creator =
      TDBObjectFactory::CreateTableCreator(FFactory->GetDBType(), FFactory->GetImportSettings());
  FStructureDlg->SetTableCreator(creator.get());
  // The dialog keeps using the creator it was given until it gets the next one.
  FStructureCreator = std::move(creator);
  FStructureDlg->SetDictionary(*FDictionary);
  FStructureDlg->LoadFromTableInfo(*info);
  FStructureDlg->exec();
  // The view is reset after each display, so it starts empty the next time it is shown.
  FStructureDlg->ResetView();
}
