// Reads a table of narrow rows from a SQLite file through TUniDBReader and, as the reference,
// through a bare data-access query in the same process. Prints rows per second, the ratio to
// the reference and the peak resident memory after each phase: reading streams when the peak
// does not grow with the number of rows read.
//
// The two reads take turns over several rounds, each round's pair back to back and in the
// other order than the round before, and the ratio given is the median of the rounds' ratios:
// on a shared machine one pair alone says more about the load than about the reader.
//
// Usage: db_read_bench [rows] [rounds] (default 10000000 rows, 3 rounds)

#include "BenchSupport.h"
#include "db/transfer/UniDBReader.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr long long kDefaultRows = 10'000'000;
constexpr int kDefaultRounds = 3;
constexpr int kFetchRows = 500;
constexpr const char* kTableSql = "select id, label, amount from narrow";

void CreateTable(dac::Connection& connection, long long rows) {
  connection.ExecSQL("create table narrow (id integer primary key, label varchar(20), amount real)");
  connection.ExecSQL("with recursive c(n) as (select 1 union all select n + 1 from c where n < " +
                     std::to_string(rows) + ") insert into narrow select n, 'label ' || n, n * 0.25 from c");
}

/// Reads every row through the bare query, touching each value; returns the bytes seen.
std::size_t ReadReference(dac::Connection& connection, long long& rows) {
  dac::Query query(connection);
  query.SetFetchRows(kFetchRows);
  query.SetSQL(kTableSql);
  query.Open();
  std::size_t bytes = 0;
  rows = 0;
  for (; !query.Eof(); query.Next(), ++rows)
    for (std::size_t i = 0; i < query.Fields().size(); ++i) bytes += query.Value(i).size();
  return bytes;
}

/// Reads every row through the reader the way the record loop does; prints the peak memory
/// after the first tenth of the rows when total is above 0, so growth over the rest would show.
std::size_t ReadThroughReader(dac::Connection& connection, long long total, long long& rows) {
  TUniDBReader reader;
  reader.SetConnection(connection);
  reader.SetFetchRows(kFetchRows);
  reader.SetSourceKind("Table");
  reader.SetSql(kTableSql);
  reader.Open();
  std::size_t bytes = 0;
  rows = 0;
  while (reader.HasNext()) {
    reader.Next();
    for (int i = 0; i < reader.GetColumnCount(); ++i) bytes += reader.FilteredValue(i).size();
    if (++rows == total / 10) std::printf("  reader peak after %lld rows: %ld KiB\n", rows, bench::PeakMemoryKiB());
  }
  reader.Close();
  return bytes;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace

int main(int argc, char** argv) {
  const long long rows = argc > 1 ? std::atoll(argv[1]) : kDefaultRows;
  const int rounds = std::max(argc > 2 ? std::atoi(argv[2]) : kDefaultRounds, 1);
  const auto folder = std::filesystem::temp_directory_path() / ("db_read_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  auto connection = bench::CreateSqliteDatabase((folder / "narrow.db").string());

  const double createSeconds = bench::Seconds([&] { CreateTable(connection, rows); });
  std::printf("created %lld rows in %.1f s; peak %ld KiB\n", rows, createSeconds, bench::PeakMemoryKiB());

  std::vector<double> ratios;
  bool bytesEqual = true;
  long referencePeak = 0;
  long readerPeak = 0;
  for (int round = 0; round < rounds; ++round) {
    long long referenceRows = 0;
    long long readerRows = 0;
    std::size_t referenceBytes = 0;
    std::size_t readerBytes = 0;
    double referenceSeconds = 0;
    double readerSeconds = 0;
    const auto reference = [&] {
      referenceSeconds = bench::Seconds([&] { referenceBytes = ReadReference(connection, referenceRows); });
      if (round == 0) referencePeak = bench::PeakMemoryKiB();
    };
    const auto reader = [&] {
      const long long peakAt = round == 0 ? rows : 0;
      readerSeconds = bench::Seconds([&] { readerBytes = ReadThroughReader(connection, peakAt, readerRows); });
      if (round == 0) readerPeak = bench::PeakMemoryKiB();
    };
    if (round % 2 == 0) {
      reference();
      reader();
    } else {
      reader();
      reference();
    }
    ratios.push_back(referenceSeconds / readerSeconds);
    bytesEqual = bytesEqual && readerBytes == referenceBytes && readerRows == referenceRows;
    std::printf("round %d: reference (bare query) %lld rows, %.0f rows/s; TUniDBReader %lld rows, %.0f rows/s; "
                "ratio %.2f\n",
                round + 1, referenceRows, referenceRows / referenceSeconds, readerRows, readerRows / readerSeconds,
                ratios.back());
  }
  std::printf("reference peak %ld KiB, TUniDBReader peak %ld KiB\n", referencePeak, readerPeak);
  std::printf("speed ratio reader/reference: %.2f (median of %d rounds, from %.2f to %.2f); peak growth over the "
              "reference: %ld KiB; bytes %s\n",
              Median(ratios), rounds, *std::min_element(ratios.begin(), ratios.end()),
              *std::max_element(ratios.begin(), ratios.end()), readerPeak - referencePeak,
              bytesEqual ? "equal" : "DIFFER");

  connection.Disconnect();
  std::filesystem::remove_all(folder);
  return bytesEqual ? 0 : 1;
}
