// Prepares a table item for a run (TSourceOptions::PrepareConvert: column names, sample rows,
// column structure, reader configuration) over a SQLite table of the benchmark mix with many
// rows and, as the reference, over one with 10 rows, in the same process, each measured once both
// files exist. Preparing must not read the table through: the ratio big/small stays near 1
// whatever the row count.
//
// Usage: convert_prepare_bench [rows] (default 5000000)

#include "BenchSupport.h"
#include "convert/source/TableSourceOptions.h"
#include "db/DBConvertObjectFactory.h"
#include "db/DBObjectFactory.h"
#include "db/DBSides.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr std::int64_t kDefaultRows = 5'000'000;
constexpr std::int64_t kReferenceRows = 10;
constexpr int kRounds = 21;
constexpr double kAllowedRatio = 1.5;

/// Opens the source side on the database file at path.
void OpenSource(TDBObjectFactory& factory, TDBConvertObjectFactory& convertFactory, const std::string& path) {
  factory.GetConnection() = bench::CreateSqliteDatabase(path);
  convertFactory.SetConnection(factory.GetConnection());
}

/// The median time of preparing the item over the source table.
double MedianPrepareSeconds(const TDBSides& sides) {
  std::vector<double> times;
  for (int round = 0; round < kRounds; ++round) {
    TTableSourceOptions options(sides);
    options.SetTableName("source");
    times.push_back(bench::Seconds([&] { options.PrepareConvert(); }));
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
  const std::int64_t rows = argc > 1 ? std::atoll(argv[1]) : kDefaultRows;
  const auto folder = std::filesystem::temp_directory_path() / ("convert_prepare_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string bigFile = (folder / "big.db").string();
  const std::string smallFile = (folder / "small.db").string();
  const double created = bench::Seconds([&] {
    dac::Connection big = bench::CreateSqliteDatabase(bigFile);
    bench::CreateSource(big, rows);
    dac::Connection small = bench::CreateSqliteDatabase(smallFile);
    bench::CreateSource(small, kReferenceRows);
  });
  std::printf("created %lld and %lld rows in %.1f s\n", static_cast<long long>(rows),
              static_cast<long long>(kReferenceRows), created);

  TDBObjectFactory factory("SQLite");
  TDBConvertObjectFactory convertFactory;
  const TDBSides sides{&factory, &convertFactory, nullptr, nullptr};
  OpenSource(factory, convertFactory, smallFile);
  const double small = MedianPrepareSeconds(sides);
  OpenSource(factory, convertFactory, bigFile);
  const double big = MedianPrepareSeconds(sides);

  const double ratio = big / small;
  std::printf("PrepareConvert, median of %d: %lld rows %.3f ms, %lld rows %.3f ms\n", kRounds,
              static_cast<long long>(kReferenceRows), small * 1000, static_cast<long long>(rows), big * 1000);
  std::printf("ratio big/small: %.2f (at most %.1f)\n", ratio, kAllowedRatio);

  factory.GetConnection().Disconnect();
  std::filesystem::remove_all(folder);
  return ratio <= kAllowedRatio ? 0 : 1;
}
