// Prepares a table item for a run (TSourceOptions::PrepareConvert: column names, sample rows,
// column structure, reader configuration) over a SQLite table of many rows and, as the
// reference, over a table of 10 rows of the same columns in the same file and process. Preparing
// must not read the table through: the ratio big/small stays near 1 whatever the row count.
//
// Usage: convert_prepare_bench [rows] (default 5000000)

#include "convert/TableSourceOptions.h"
#include "db/DBConvertObjectFactory.h"
#include "db/DBGlobalStore.h"
#include "db/DBObjectFactory.h"
#include "platform/dac/Connection.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr long long kDefaultRows = 5'000'000;
constexpr long long kReferenceRows = 10;
constexpr int kRounds = 7;
constexpr double kAllowedRatio = 1.5;

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

/// A table of rows with an integer key, a decimal, a label, a date-time and a longer text.
void CreateTable(dac::Connection& connection, const std::string& name, long long rows) {
  connection.ExecSQL("create table " + name +
                     " (id integer primary key, amount numeric(12,2), label varchar(40), created datetime, "
                     "note text)");
  connection.ExecSQL("with recursive c(n) as (select 1 union all select n + 1 from c where n < " +
                     std::to_string(rows) + ") insert into " + name +
                     " select n, n * 0.25, 'label ' || n, datetime(1000000000 + n, 'unixepoch'), "
                     "'a longer note for row ' || n || ' that takes some room on the page' from c");
}

/// The median time of preparing the item over table.
double MedianPrepareSeconds(const std::string& table) {
  std::vector<double> times;
  for (int round = 0; round < kRounds; ++round) {
    TTableSourceOptions options;
    options.SetTableName(table);
    const auto start = std::chrono::steady_clock::now();
    options.PrepareConvert();
    times.push_back(Seconds(start));
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
  const long long rows = argc > 1 ? std::atoll(argv[1]) : kDefaultRows;
  const auto folder = std::filesystem::temp_directory_path() / ("convert_prepare_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);

  TDBObjectFactory factory("SQLite");
  dac::Connection& connection = factory.GetConnection();
  connection.SetDatabase((folder / "source.db").string());
  connection.SetSpecificOption("ForceCreateDatabase", "True");
  connection.Connect();
  TDBConvertObjectFactory convertFactory;
  convertFactory.SetConnection(connection);
  TDBGlobalStore::SourceDBObjectFactory = &factory;
  SourceDBConvertObjectFactory = &convertFactory;

  auto start = std::chrono::steady_clock::now();
  CreateTable(connection, "small", kReferenceRows);
  CreateTable(connection, "big", rows);
  std::printf("created %lld and %lld rows in %.1f s\n", kReferenceRows, rows, Seconds(start));

  const double small = MedianPrepareSeconds("small");
  const double big = MedianPrepareSeconds("big");
  const double ratio = big / small;
  std::printf("PrepareConvert, median of %d: %lld rows %.3f ms, %lld rows %.3f ms\n", kRounds, kReferenceRows,
              small * 1000, rows, big * 1000);
  std::printf("ratio big/small: %.2f (at most %.1f)\n", ratio, kAllowedRatio);

  TDBGlobalStore::SourceDBObjectFactory = nullptr;
  SourceDBConvertObjectFactory = nullptr;
  connection.Disconnect();
  std::filesystem::remove_all(folder);
  return ratio <= kAllowedRatio ? 0 : 1;
}
