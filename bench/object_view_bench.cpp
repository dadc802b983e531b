// Refreshes the object view's tree on a SQLite file of many tables and views and on a MariaDB
// schema of many tables; the reference is the dictionary's two calls (tables, views) alone on the
// same connection in the same run. Prints both times and the ratio reference/refresh (at least
// 0.5 is the goal); each figure is the best of a few rounds.
//
// Usage: object_view_bench [sqlite tables] [sqlite views] [mysql tables] (defaults 50000 5000 3000)
// Runs on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise; the MariaDB part needs
// the private services.

#include "BenchSupport.h"
#include "app/DBObjectView.h"
#include "db/DBObjectFactory.h"
#include "db/schema/DBDictionary.h"
#include "platform/dac/Connection.h"
#include "support/FactorySides.h"
#include "support/MysqlSchema.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QTreeWidget>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace {

constexpr int kRounds = 3;

double Best(const std::function<void()>& work) {
  double best = 1e300;
  for (int i = 0; i < kRounds; ++i) best = std::min(best, bench::Seconds(work));
  return best;
}

/// Times the dictionary calls and the view's refresh on the side; returns the nodes shown.
int Measure(const char* label, TDBObjectFactory& side) {
  QWidget window;
  auto* tree = new QTreeWidget(&window);
  auto* schemaLabel = new QLabel(&window);
  auto* schemaList = new QComboBox(&window);
  auto* menu = new QMenu(&window);
  window.resize(320, 600);
  window.show();
  TDBObjectView view(*tree, *schemaLabel, *schemaList, *menu);
  view.ShowDatabase(side);
  QApplication::processEvents();

  TDBDictionary& dictionary = side.GetDictionary();
  std::size_t listed = 0;
  const double reference = Best(
      [&] { listed = dictionary.GetTables(view.GetSchema()).Count() + dictionary.GetViews(view.GetSchema()).Count(); });
  const double refresh = Best([&] {
    view.RefreshTree();
    QApplication::processEvents();
  });
  const int shown = view.TablesNode()->childCount() + view.ViewsNode()->childCount();
  std::printf("%s: %zu objects; dictionary calls %.3f s, refresh %.3f s (%d nodes); ratio reference/refresh %.2f\n",
              label, listed, reference, refresh, shown, reference / refresh);
  return shown;
}

void CreateSqliteObjects(dac::Connection& connection, int tables, int views) {
  connection.StartTransaction();
  for (int i = 0; i < tables; ++i)
    connection.ExecSQL("create table \"table " + std::to_string(i) + "\" (id integer, name text)");
  for (int i = 0; i < views; ++i)
    connection.ExecSQL("create view \"view " + std::to_string(i) + "\" as select id from \"table " +
                       std::to_string(i % tables) + "\"");
  connection.Commit();
}

} // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const int sqliteTables = argc > 1 ? std::atoi(argv[1]) : 50'000;
  const int sqliteViews = argc > 2 ? std::atoi(argv[2]) : 5'000;
  const int mysqlTables = argc > 3 ? std::atoi(argv[3]) : 3'000;
  int qtArgc = 1;
  QApplication application(qtArgc, argv);
  const auto folder = std::filesystem::temp_directory_path() / ("object_view_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);

  const std::string file = (folder / "objects.db").string();
  {
    dac::Connection connection = bench::CreateSqliteDatabase(file);
    CreateSqliteObjects(connection, sqliteTables, sqliteViews);
  }
  bool complete = Measure("SQLite", *dbtest::SqliteSide(file)) == sqliteTables + sqliteViews;

  {
    testsupport::MysqlSchema schema;
    {
      dac::Connection connection = schema.Connect();
      for (int i = 0; i < mysqlTables; ++i)
        connection.ExecSQL("create table `table " + std::to_string(i) + "` (id integer, name text)");
    }
    complete = Measure("MariaDB", *dbtest::MysqlSide(schema)) == mysqlTables && complete;
  }
  std::filesystem::remove_all(folder);
  return complete ? 0 : 1;
}
