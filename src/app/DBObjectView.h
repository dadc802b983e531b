#pragma once

#include "platform/rtl/StringList.h"

#include <QIcon>
#include <QObject>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPoint;
class QTreeWidget;
class QTreeWidgetItem;
class TCreateTableDlg;
class TDBDictionary;
class TDBObjectFactory;
class TTableCreator;
class TUniSqlExecutor;

/// A table or view as the database listed it: the raw schema and name every command uses,
/// whatever the tree shows.
struct TDBObjectName {
  std::string Schema;
  std::string Name;
  bool operator==(const TDBObjectName&) const = default;
};

/// The browser of one side of the main window: a schema list and a tree with the database as
/// root, the categories "Tables" and "Views" below it and the objects below those. It adds
/// "Refresh", "Create Table", "Drop Table", "View Table Struct" and "View Table Data" at the top
/// of the tree's popup menu and carries them out on the side's connection.
///
/// Names are data: each object node keeps the schema and name it was listed under, and the
/// schema list keeps the raw schema of each entry; what is shown is plain text with line breaks
/// and tabs marked. List, root and connection always name one schema: a switch that fails
/// leaves all three where they were.
class TDBObjectView : public QObject {
  Q_OBJECT

public:
  /// What the user is told when the side is busy; the main window says it too.
  static constexpr const char* kTaskRunning = "A task is running. Stop it first.";

  /// The main window's controls (not owned; they outlive the view); the five popup items go
  /// into popupMenu, which owns them.
  TDBObjectView(QTreeWidget& tree, QLabel& schemaLabel, QComboBox& schemaList, QMenu& popupMenu);
  ~TDBObjectView() override;

  /// Fired by a double click on the tree and by "View Table Data"; may be unset.
  std::function<void()> OnViewTableData;

  /// Whether a task runs on the side (a SQL window's statements); while it says so, schema
  /// switch, refresh, create table and drop table leave the database alone and tell the user.
  void SetBusyCheck(std::function<bool()> isBusy) { FIsBusy = std::move(isBusy); }

  /// Binds the view to the connected side and fills it. The schema list shows the dictionary's
  /// current schema when listed, else the default schema; the view switches the connection to
  /// it when that is not its database.
  void ShowDatabase(TDBObjectFactory& factory);
  /// Empties schema list and tree and disables the five popup items.
  void Clear();
  /// The schema the tree lists (raw).
  const std::string& GetSchema() const { return FSchema; }
  /// The selected table; none when the selection is no table.
  std::optional<TDBObjectName> GetSelectedTable() const;
  /// The selected table or view.
  std::optional<TDBObjectName> GetSelectedObject() const;
  /// Re-reads tables and views; a failing read leaves the tree as it was.
  void RefreshTree();

  /// The five popup items, in menu order; null until the first ShowDatabase.
  QAction* RefreshItem() const { return FItems[kRefresh]; }
  QAction* CreateTableItem() const { return FItems[kCreateTable]; }
  QAction* DropTableItem() const { return FItems[kDropTable]; }
  QAction* TableStructItem() const { return FItems[kTableStruct]; }
  QAction* TableDataItem() const { return FItems[kTableData]; }
  /// The nodes of the tree; null while the tree is empty.
  QTreeWidgetItem* RootNode() const { return FRootNode; }
  QTreeWidgetItem* TablesNode() const { return FTablesNode; }
  QTreeWidgetItem* ViewsNode() const { return FViewsNode; }

private:
  enum TItem { kRefresh, kCreateTable, kDropTable, kTableStruct, kTableData, kItemCount };
  enum TImage { kDatabaseImage, kTablesImage, kViewsImage, kTableImage, kViewImage, kImageCount };

  /// Tables and views of one schema, read before the tree is touched.
  struct TObjectLists {
    rtl::StringList Tables;
    rtl::StringList Views;
  };

  void CreatePopupItems();
  void SetItemsEnabled(bool enabled);
  void FillSchemas();
  void BuildTree(const std::string& rootText);
  TObjectLists ReadObjects(const std::string& schema) const;
  void FillTree(const TObjectLists& objects);
  void FillCategory(QTreeWidgetItem& category, const rtl::StringList& names, TImage image);
  QTreeWidgetItem* NewNode(const std::string& rawText, TImage image) const;
  /// Lists the schema and switches the connection to it; on failure list and connection stay
  /// on the schema the tree shows and the error is raised on.
  void SwitchSchema(const std::string& schema);
  void SelectListedSchema(const std::string& schema);
  std::optional<TDBObjectName> ObjectOf(const QTreeWidgetItem* node) const;
  /// The selected table; without one the user is told to select a table.
  std::optional<TDBObjectName> SelectedTableOrSay() const;

  /// Whether a task runs on the side; when one does the user is told so.
  bool BusyAndSaid() const;

  void SchemaChange(int index);
  void TreeChange();
  void ShowPopup(const QPoint& pos);
  void RefreshExecute();
  void CreateTableExecute();
  void DropTableExecute();
  void TableStructExecute();

  QTreeWidget& FTree;
  QLabel& FSchemaLabel;
  QComboBox& FSchemaList;
  QMenu& FPopupMenu;
  TDBObjectFactory* FFactory = nullptr;
  TDBDictionary* FDictionary = nullptr;
  std::unique_ptr<TUniSqlExecutor> FSqlExecutor;
  std::unique_ptr<TTableCreator> FStructureCreator;
  std::unique_ptr<TCreateTableDlg> FStructureDlg;
  std::array<QAction*, kItemCount> FItems{};
  std::array<QIcon, kImageCount> FImages;
  QTreeWidgetItem* FRootNode = nullptr;
  QTreeWidgetItem* FTablesNode = nullptr;
  QTreeWidgetItem* FViewsNode = nullptr;
  std::string FSchema;
  std::function<bool()> FIsBusy;
};
