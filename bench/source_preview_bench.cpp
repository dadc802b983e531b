// The source pages' previews on a large SQLite table: the table preview and "Show Data" of
// "select * from big", each against a bare data-access query reading the same 20 rows in the same
// run. Prints each ratio (at most 1.5 is the goal) and the memory a preview of the large table
// takes beside that of a 10-row table's preview.
//
// Usage: source_preview_bench [rows] [repeats] (defaults 10000000 and 200; each timing is the best
// of its repeats)

#include "BenchSupport.h"
#include "db/DBObjectFactory.h"
#include "db/dialects/DBHelper.h"
#include "db/transfer/UniDBReader.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"
#include "ui/pages/SourcePageLogic.h"
#include "ui/wizard/GridRoutines.h"
#include "ui/wizard/WizardGridModel.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

int gRepeats = 200;

void CreateTable(dac::Connection& sqlite, const std::string& table, long long rows) {
  sqlite.ExecSQL("create table " + table + " (id integer, amount numeric, name text, created text, note text)");
  sqlite.ExecSQL("insert into " + table + " with recursive n(i) as (select 1 union all select i + 1 from n where i < " +
                 std::to_string(rows) +
                 ") select i, i * 0.01, 'name ' || i, '2024-01-01 10:00:00', printf('%.*c', 20 + i % 40, 'x') from n");
}

/// The bare reference: the same 20 rows through a data-access query.
std::size_t BareRead(dac::Connection& sqlite, const std::string& sql) {
  dac::Query query(sqlite);
  query.SetSQL(sql);
  query.Open();
  std::size_t bytes = 0;
  for (int row = 0; row < kPreviewRows && !query.Eof(); ++row) {
    for (std::size_t i = 0; i < query.Fields().size(); ++i) bytes += query.AsString(i).size();
    query.Next();
  }
  query.Close();
  return bytes;
}

/// The best of gRepeats timings of work.
double Best(const std::function<void()>& work) {
  double best = 1e9;
  for (int i = 0; i < gRepeats; ++i) best = std::min(best, bench::Seconds(work));
  return best;
}

void Compare(const char* label, const std::function<void()>& reference, const std::function<void()>& page) {
  const double first = Best(reference);
  const double pageSeconds = Best(page);
  const double referenceSeconds = std::min(first, Best(reference));
  std::printf("%-24s page %.3f ms, bare query %.3f ms, ratio %.2f\n", label, pageSeconds * 1e3, referenceSeconds * 1e3,
              pageSeconds / referenceSeconds);
}

} // namespace

int main(int argc, char** argv) {
  const long long rows = argc > 1 ? std::atoll(argv[1]) : 10000000;
  if (argc > 2) gRepeats = std::max(1, std::atoi(argv[2]));
  const std::string folder =
      std::filesystem::temp_directory_path() / ("source_preview_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string path = folder + "/source.db";
  {
    dac::Connection sqlite = bench::CreateSqliteDatabase(path);
    const double seconds = bench::Seconds([&] {
      CreateTable(sqlite, "big", rows);
      CreateTable(sqlite, "small", 10);
    });
    std::printf("made %lld rows in %.1f s\n", rows, seconds);
  }
  dac::Connection sqlite = bench::CreateSqliteDatabase(path);
  const auto helper = TDBObjectFactory::CreateDBHelper("SQLite");
  TUniDBReader reader;
  reader.SetConnection(sqlite);
  TWizardGridModel grid;
  const auto previewTable = [&](const char* table) { PreviewSourceTable(reader, *helper, "", table, grid); };
  const auto showData = [&](const char* table) {
    PreviewSourceQuery(reader, sqlite, std::string("select * from ") + table, grid);
  };

  const long before = bench::CurrentMemoryKiB();
  for (int i = 0; i < 3; ++i) previewTable("small"), showData("small");
  const long small = bench::CurrentMemoryKiB() - before;
  for (int i = 0; i < 3; ++i) previewTable("big"), showData("big");
  const long big = bench::CurrentMemoryKiB() - before;
  if (grid.RowCount() != kPreviewRows) {
    std::fprintf(stderr, "the preview showed %d rows\n", grid.RowCount());
    return 1;
  }

  Compare(
      "table preview", [&] { BareRead(sqlite, "select * from big limit 20"); }, [&] { previewTable("big"); });
  Compare(
      "Show Data", [&] { BareRead(sqlite, "select * from big"); }, [&] { showData("big"); });
  std::printf("memory after previews: 10-row table %+ld KiB, %lld-row table %+ld KiB; peak %ld MiB\n", small, rows, big,
              bench::PeakMemoryMiB());
  sqlite.Disconnect();
  std::filesystem::remove_all(folder);
  return 0;
}
