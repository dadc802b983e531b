// Writes a SQLite table of the mix as a MySQL script through TSqlWriter and, as the reference,
// the same rows read the same way as tab-separated text through a plain file stream, in the
// same process. Prints rows per second, the ratio to the reference and the peak resident
// memory after a tenth of the rows and at the end: scripting keeps memory flat when the two
// peaks are alike.
//
// Usage: sql_script_bench [rows] (default 1000000)

#include "BenchSupport.h"
#include "base/log/Clock.h"
#include "convert/files/SqlWriter.h"
#include "db/transfer/UniDBReader.h"
#include "formats/TableStruct.h"
#include "platform/dac/Connection.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

constexpr long long kDefaultRows = 1'000'000;
constexpr const char* kSelectSql = "select id, amount, name, created, note from source";

/// Reads every row of the source the way the record loop does and hands each one to write;
/// prints the peak memory after the first tenth of the rows.
long long ReadRows(dac::Connection& connection, long long total, const std::function<void(TUniDBReader&)>& write) {
  TUniDBReader reader;
  reader.SetConnection(connection);
  reader.SetSourceKind("Table");
  reader.SetSql(kSelectSql);
  reader.Open();
  long long rows = 0;
  while (reader.HasNext()) {
    reader.Next();
    write(reader);
    if (++rows == total / 10) std::printf("  peak after %lld rows: %ld KiB\n", rows, bench::PeakMemoryKiB());
  }
  reader.Close();
  return rows;
}

void DescribeTarget(TTableStruct& target) {
  target.SetDBType("MySQL");
  target.TableName = "target";
  target.LoadType = TLoadType::Append;
  // The column types a MySQL destination reports: the writer checks each value against them.
  const struct {
    const char* name;
    dac::FieldType type;
    const char* columnType;
  } fields[] = {{"id", dac::FieldType::ftLargeint, "bigint(20)"},
                {"amount", dac::FieldType::ftFMTBcd, "decimal(18,4)"},
                {"name", dac::FieldType::ftString, "varchar(100)"},
                {"created", dac::FieldType::ftDateTime, "datetime"},
                {"note", dac::FieldType::ftWideMemo, "longtext"}};
  for (const auto& field : fields) {
    target.FieldNames.Add(field.name);
    target.FieldTypes.SetType(field.name, field.type);
    target.FieldDBTypes.Add(std::string(field.name) + "=" + field.columnType);
  }
  target.DateFormats.Add("created=yyyy-mm-dd hh:nn:ss");
}

} // namespace

int main(int argc, char** argv) {
  const long long rows = argc > 1 ? std::atoll(argv[1]) : kDefaultRows;
  const auto folder = std::filesystem::temp_directory_path() / ("sql_script_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  auto connection = bench::CreateSqliteDatabase((folder / "source.db").string());
  bench::CreateSource(connection, rows);
  std::printf("created %lld rows; peak %ld KiB\n", rows, bench::PeakMemoryKiB());

  TTableStruct target;
  DescribeTarget(target);
  TSqlWriter writer;
  writer.SetEncoding("UTF-8");
  writer.SetFileName((folder / "target.sql").string(), SystemClock());
  writer.SetTableStruct(target);
  long long scripted = 0;
  const double scriptSeconds = bench::Seconds([&] {
    writer.BeforeWork();
    scripted = ReadRows(connection, rows, [&](TUniDBReader& reader) {
      writer.BeginRecord();
      for (int i = 0; i < reader.GetColumnCount(); ++i) writer.SetValue(i, std::string(reader.FilteredValue(i)));
      writer.Write();
    });
    writer.AfterWork();
  });
  const long scriptPeak = bench::PeakMemoryKiB();

  long long referenceRows = 0;
  const double referenceSeconds = bench::Seconds([&] {
    std::ofstream text(folder / "target.tsv", std::ios::binary);
    referenceRows = ReadRows(connection, rows, [&](TUniDBReader& reader) {
      for (int i = 0; i < reader.GetColumnCount(); ++i) text << (i ? "\t" : "") << reader.FilteredValue(i);
      text << "\r\n";
    });
  });

  bench::PrintRate("reference (tab-separated text)", referenceRows, referenceSeconds);
  bench::PrintRate("TSqlWriter script", scripted, scriptSeconds, referenceSeconds);
  std::printf("script %ju bytes; peak at the end %ld KiB\n",
              static_cast<std::uintmax_t>(std::filesystem::file_size(folder / "target.sql")), scriptPeak);
  std::filesystem::remove_all(folder);
  return scripted == rows && referenceRows == rows ? 0 : 1;
}
