/*
 * Builds a bare window holding the controls an object view takes (a tree, a label, a combo box and
 * a menu with one item of its own added first) and offers helpers for tests on the view: raw names
 * read through its selection, shown texts, selection by raw name and a schema pick. It also gives
 * the hostile table names, table and view creation quoted per provider, and a provider's sorted
 * table list. A connection counts as SQLite when its ProviderName() is "SQLite"; every other
 * provider takes the MySQL quoting and query.
 */
#include "ObjectViewFixture.h"

#include "QueryRows.h"
#include "support/HostileSqliteTables.h"

#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>

namespace apptest {

// The controls are children of window_, and view_ is declared last, so it is destroyed before
// window_ deletes the controls it refers to.
ObjectViewWindow::ObjectViewWindow()
    : window_(std::make_unique<QWidget>()), tree_(new QTreeWidget(window_.get())),
      label_(new QLabel("Schema", window_.get())), list_(new QComboBox(window_.get())), menu_(new QMenu(window_.get())),
      windowItem_(menu_->addAction("Table To Table")) {
  auto* layout = new QVBoxLayout(window_.get());
  layout->addWidget(label_);
  layout->addWidget(list_);
  layout->addWidget(tree_);
  tree_->setHeaderHidden(true);
  view_ = std::make_unique<TDBObjectView>(*tree_, *label_, *list_, *menu_);
  window_->resize(320, 480);
  window_->show();
}

// Each child is made current so the view reports its object; a child without one reads "<not an
// object>", and the last child stays current.
std::vector<std::string> ObjectViewWindow::Names(const QTreeWidgetItem* category) const {
  std::vector<std::string> names;
  for (int i = 0; category && i < category->childCount(); ++i) {
    tree_->setCurrentItem(category->child(i));
    const auto object = view_->GetSelectedObject();
    names.push_back(object ? object->Name : "<not an object>");
  }
  return names;
}

std::vector<std::string> ObjectViewWindow::Texts(const QTreeWidgetItem* node) {
  std::vector<std::string> texts;
  for (int i = 0; node && i < node->childCount(); ++i) texts.push_back(node->child(i)->text(0).toStdString());
  return texts;
}

// Names lists the children in order, so the found position is also the child's index; with
// duplicate names the first one wins.
bool ObjectViewWindow::Select(const QTreeWidgetItem* category, const std::string& name) const {
  const std::vector<std::string> names = Names(category);
  const auto at = std::find(names.begin(), names.end(), name);
  if (at == names.end()) return false;
  tree_->setCurrentItem(category->child(static_cast<int>(at - names.begin())));
  return true;
}

void ObjectViewWindow::PickSchema(const std::string& shownText) const {
  // Exact match on the shown text; a failed ASSERT returns only from this helper.
  const int index = list_->findText(QString::fromStdString(shownText), Qt::MatchExactly);
  ASSERT_GE(index, 0) << shownText;
  list_->setCurrentIndex(index);
  // setCurrentIndex does not emit activated, which Qt sends only for user picks, so it is emitted
  // by hand as a user's pick would.
  emit list_->activated(index);
}

std::vector<std::string> HostileNames(const std::string& kind) {
  return {"Views",
          "Tables",
          "<b>x</b>",
          "a&b",
          "it's \"q\"",
          "[t]",
          "`t`",
          "line\nbreak\ttab",
          kind == "SQLite" ? "emoji \xF0\x9F\x98\x80" : "euro \xE2\x82\xAC",
          "a;drop table keep;--"};
}

namespace {

std::string Quoted(const dac::Connection& connection, const std::string& name) {
  return connection.ProviderName() == "SQLite" ? testsupport::SqliteName(name) : testsupport::MysqlName(name);
}

} // namespace

void CreateTable(dac::Connection& connection, const std::string& name) {
  connection.ExecSQL("create table " + Quoted(connection, name) + " (id integer)");
}

void CreateView(dac::Connection& connection, const std::string& name) {
  // The view selects id from "t", so "t" must exist first.
  connection.ExecSQL("create view " + Quoted(connection, name) + " as select id from " + Quoted(connection, "t"));
}

std::vector<std::string> TableNames(dac::Connection& connection) {
  // SQLite lists entries of type 'table'; MySQL lists base tables of the current database only,
  // leaving views out on both.
  const std::string sql = connection.ProviderName() == "SQLite"
                              ? "select name from sqlite_schema where type = 'table'"
                              : "select table_name from information_schema.tables where table_schema = database() "
                                "and table_type = 'BASE TABLE'";
  std::vector<std::string> names;
  // A NULL name reads as "NULL".
  for (const clitest::Row& row : clitest::QueryRows(connection, sql)) names.push_back(row[0].value_or("NULL"));
  return Sorted(names);
}

// Takes the vector by value and sorts that copy, leaving the caller's vector unchanged.
std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

} // namespace apptest
