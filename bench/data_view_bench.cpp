// Opens a table of the realistic mix in the View Data form and goes to its last row with Ctrl+End
// until that row is painted; the reference is TUniDBReader reading the same rows in the same run.
// Prints the ratio (at least 0.5 is the goal) and the peak memory after opening and at the end.
// With a second count it also opens that many rows and prints the time to the first rows beside
// the count query's time, and the memory beside that of a 10-row table's view. Last, it opens a
// MariaDB view of a million rows and closes it at once, printing both times.
//
// Usage: data_view_bench [rows] [large rows] (defaults 1000000 and 0: no large run)
// Runs on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "BenchSupport.h"
#include "db/DBObjectFactory.h"
#include "db/ResultRows.h"
#include "db/transfer/UniDBReader.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"
#include "support/MysqlSchema.h"
#include "support/TestServices.h"
#include "ui/DataViewFixture.h"
#include "ui/data/DataGridView.h"
#include "ui/data/QueryTableModel.h"
#include "ui/data/ViewDataForm.h"
#include "ui_ViewDataForm.h"

#include <QApplication>
#include <QTest>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr const char* kSql = "select * from source";

long long ReadThroughReader(dac::Connection& connection) {
  TUniDBReader reader;
  reader.SetConnection(connection);
  reader.SetSourceKind("Table");
  reader.SetSql(kSql);
  reader.Open();
  long long rows = 0;
  std::size_t bytes = 0;
  while (reader.HasNext()) {
    reader.Next();
    for (int i = 0; i < reader.GetColumnCount(); ++i) bytes += reader.FilteredValue(i).size();
    ++rows;
  }
  reader.Close();
  return bytes > 0 ? rows : 0;
}

/// Opens the view and goes to the last row, painted; returns the rows shown.
int OpenAndGoToEnd(TDBObjectFactory& side, double& openSeconds, double& endSeconds, long& openPeak) {
  TViewDataForm view;
  view.SetHelper(side);
  view.resize(900, 500);
  openSeconds = bench::Seconds([&] {
    view.OpenSql(kSql);
    view.show();
    QApplication::processEvents();
  });
  openPeak = bench::PeakMemoryKiB();
  DataGridView& grid = *view.Controls().grdData;
  endSeconds = bench::Seconds([&] {
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    grid.viewport()->repaint();
    QApplication::processEvents();
  });
  const int rows = view.Model()->rowCount();
  view.CloseSql();
  return rows;
}

void LargeRun(const std::filesystem::path& folder, long long rows) {
  {
    auto connection = bench::CreateSqliteDatabase((folder / "large.db").string());
    bench::CreateSource(connection, rows);
    auto small = bench::CreateSqliteDatabase((folder / "small.db").string());
    bench::CreateSource(small, 10);
  }
  auto side = uitest::SqliteSide((folder / "large.db").string());
  auto small = uitest::SqliteSide((folder / "small.db").string());
  double countSeconds = bench::Seconds([&] {
    dac::Query count(side->GetConnection());
    count.SetSQL(std::string("select count(*) from (") + kSql + ")");
    count.Open();
  });
  const long before = bench::CurrentMemoryKiB();
  TViewDataForm smallView;
  smallView.SetHelper(*small);
  smallView.OpenSql(kSql);
  const long smallMemory = bench::CurrentMemoryKiB() - before;
  TViewDataForm view;
  view.SetHelper(*side);
  const long beforeLarge = bench::CurrentMemoryKiB();
  const double firstRows = bench::Seconds([&] { view.OpenSql(kSql); });
  const long largeMemory = bench::CurrentMemoryKiB() - beforeLarge;
  std::printf("%lld rows: first rows after %.3f s, the count query alone %.3f s; the open view takes %ld KiB, "
              "a 10-row view %ld KiB\n",
              rows, firstRows, countSeconds, largeMemory, smallMemory);
}

void MariadbCloseRun() {
  const testsupport::MysqlSchema schema;
  auto side = uitest::MysqlSide(schema);
  dac::Connection& connection = side->GetConnection();
  connection.ExecSQL("create table source (id int primary key, note varchar(200))");
  connection.ExecSQL("insert into source select seq, repeat('x', 150) from seq_1_to_1000000");
  TViewDataForm view;
  view.SetHelper(*side);
  const double open = bench::Seconds([&] { view.OpenSql(kSql); });
  const double close = bench::Seconds([&] { view.CloseSql(); });
  std::printf("MariaDB view of 1000000 rows: opened in %.3f s, closed just after in %.3f s\n", open, close);
}

} // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const long long rows = argc > 1 ? std::atoll(argv[1]) : 1'000'000;
  const long long largeRows = argc > 2 ? std::atoll(argv[2]) : 0;
  int qtArgc = 1;
  QApplication application(qtArgc, argv);
  const auto folder = std::filesystem::temp_directory_path() / ("data_view_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  ::setenv("XDG_CACHE_HOME", (folder / "cache").c_str(), 1);
  // First, while the process has held no other rows, so that its memory figures compare.
  if (largeRows > 0) LargeRun(folder, largeRows);
  {
    auto connection = bench::CreateSqliteDatabase((folder / "mix.db").string());
    bench::CreateSource(connection, rows);
  }
  auto side = uitest::SqliteSide((folder / "mix.db").string());

  long long read = 0;
  const double referenceSeconds = bench::Seconds([&] { read = ReadThroughReader(side->GetConnection()); });
  std::printf("reference TUniDBReader: %lld rows in %.2f s; peak %ld KiB\n", read, referenceSeconds,
              bench::PeakMemoryKiB());
  double openSeconds = 0, endSeconds = 0;
  long openPeak = 0;
  const int shown = OpenAndGoToEnd(*side, openSeconds, endSeconds, openPeak);
  std::printf("View Data: opened in %.3f s (peak %ld KiB), Ctrl+End to row %d painted in %.2f s (peak %ld KiB)\n",
              openSeconds, openPeak, shown, endSeconds, bench::PeakMemoryKiB());
  std::printf("ratio reference/view (open + to the end): %.2f\n", referenceSeconds / (openSeconds + endSeconds));

  MariadbCloseRun();
  std::filesystem::remove_all(folder);
  return shown == rows ? 0 : 1;
}
