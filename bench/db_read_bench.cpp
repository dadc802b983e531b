// Reads a table of narrow rows from a SQLite file through TUniDBReader and, as the reference,
// through a bare data-access query in the same process. Prints rows per second, the ratio to
// the reference and the peak resident memory after each phase: reading streams when the peak
// does not grow with the number of rows read.
//
// Usage: db_read_bench [rows] (default 10000000)

#include "BenchSupport.h"
#include "db/transfer/UniDBReader.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr long long kDefaultRows = 10'000'000;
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
/// after the first tenth of the rows, so growth over the rest would show.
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

} // namespace

int main(int argc, char** argv) {
  const long long rows = argc > 1 ? std::atoll(argv[1]) : kDefaultRows;
  const auto folder = std::filesystem::temp_directory_path() / ("db_read_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  auto connection = bench::CreateSqliteDatabase((folder / "narrow.db").string());

  const double createSeconds = bench::Seconds([&] { CreateTable(connection, rows); });
  std::printf("created %lld rows in %.1f s; peak %ld KiB\n", rows, createSeconds, bench::PeakMemoryKiB());

  long long read = 0;
  std::size_t referenceBytes = 0;
  const double referenceSeconds = bench::Seconds([&] { referenceBytes = ReadReference(connection, read); });
  const long referencePeak = bench::PeakMemoryKiB();
  std::printf("reference (bare query): %lld rows, %.0f rows/s, peak %ld KiB\n", read, read / referenceSeconds,
              referencePeak);

  std::size_t readerBytes = 0;
  const double readerSeconds = bench::Seconds([&] { readerBytes = ReadThroughReader(connection, rows, read); });
  const long readerPeak = bench::PeakMemoryKiB();
  std::printf("TUniDBReader: %lld rows, %.0f rows/s, peak %ld KiB\n", read, read / readerSeconds, readerPeak);
  std::printf("speed ratio reader/reference: %.2f; peak growth over the reference: %ld KiB; bytes %s\n",
              referenceSeconds / readerSeconds, readerPeak - referencePeak,
              readerBytes == referenceBytes ? "equal" : "DIFFER");

  connection.Disconnect();
  std::filesystem::remove_all(folder);
  return readerBytes == referenceBytes ? 0 : 1;
}
