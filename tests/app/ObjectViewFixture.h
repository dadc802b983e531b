#pragma once

#include "app/DBObjectView.h"
#include "db/DBObjectFactory.h"
#include "support/ScriptedPrompter.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QTreeWidget>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace dac {
class Connection;
} // namespace dac

namespace apptest {

/// The controls one side of the main window gives its object view (a tree, the schema row and
/// a popup menu holding one item of the window's own), with the view on them.
class ObjectViewWindow {
public:
  ObjectViewWindow();

  TDBObjectView& View() const { return *view_; }
  QTreeWidget& Tree() const { return *tree_; }
  QLabel& Label() const { return *label_; }
  QComboBox& List() const { return *list_; }
  QMenu& Menu() const { return *menu_; }
  /// The item the window put into the menu before the view came.
  QAction& WindowItem() const { return *windowItem_; }

  /// The raw names under a category, in tree order, read through the view's selection.
  std::vector<std::string> Names(const QTreeWidgetItem* category) const;
  /// The shown texts of a node's children, in tree order.
  static std::vector<std::string> Texts(const QTreeWidgetItem* node);
  /// Makes the node of that raw name under category the current one; false when there is none.
  bool Select(const QTreeWidgetItem* category, const std::string& name) const;
  /// The schema entry the user picks, as a pick from the list's drop-down.
  void PickSchema(const std::string& shownText) const;

private:
  std::unique_ptr<QWidget> window_;
  QTreeWidget* tree_;
  QLabel* label_;
  QComboBox* list_;
  QMenu* menu_;
  QAction* windowItem_;
  std::unique_ptr<TDBObjectView> view_;
};

/// Names that break a view that takes shown text for data or finds nodes by text: markup,
/// "&", quotes and brackets of every dialect, a line break with a tab, a statement separator
/// and the categories' own texts. MariaDB refuses characters beyond the Basic Multilingual
/// Plane in names, so its side has a three-byte character where SQLite has a four-byte one.
std::vector<std::string> HostileNames(const std::string& kind);
/// The tables every side keeps beside the hostile ones.
inline const std::vector<std::string> kBystanders = {"t", "keep"};
/// The views every side has, named as hostile as a view can be beside those tables.
inline const std::vector<std::string> kViews = {"<i>v</i>", "v&w", "v\nw"};

/// A table (one integer column "id") or a view on "t" of that name, quoted for the kind.
void CreateTable(dac::Connection& connection, const std::string& name);
void CreateView(dac::Connection& connection, const std::string& name);
/// The names of the connection's tables, sorted; on MySQL those of its current database.
std::vector<std::string> TableNames(dac::Connection& connection);
std::vector<std::string> Sorted(std::vector<std::string> names);

} // namespace apptest
