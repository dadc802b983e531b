// Copies a SQLite table of N rows (default 1,000,000; the mix of integer, decimal, text,
// date-time and long-text columns) into the private MariaDB the way a task runs an item: real
// table source and destination options, the convert item and the grid converter. The batch
// strategy is measured against a LOAD DATA LOCAL INFILE of the same rows by the mariadb client,
// the row-by-row strategy (chosen by the converter's writer for a table with a binary column)
// against a bare single-row INSERT pipeline of the data-access layer committing every 50 rows;
// each pair runs reference, engine, engine, reference on emptied tables and the better time of
// each counts. Prints rows per second, the ratios and the peak memory after 100,000 rows and at
// the end.
//
// Usage: convert_grid_bench [rows]

#include "BenchSupport.h"
#include "base/log/Clock.h"
#include "convert/dest/TableDestOptions.h"
#include "convert/options/ConvertMiscOptions.h"
#include "convert/options/ConvertRowsSelectOptions.h"
#include "convert/options/ConvertTypeOptions.h"
#include "convert/run/GridDataConverter.h"
#include "convert/source/TableSourceOptions.h"
#include "convert/task/ConvertItem.h"
#include "db/DBConvertObjectFactory.h"
#include "db/DBObjectFactory.h"
#include "db/DBSides.h"
#include "db/transfer/UniDBWriter.h"
#include "platform/dac/Connection.h"
#include "support/MysqlSchema.h"
#include "support/TempDir.h"
#include "support/TestServices.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string>

namespace {

constexpr long long kDefaultRows = 1'000'000;
constexpr long long kMemoryProbeRows = 100'000;
constexpr const char* kSourceSql = "select id, amount, name, created, note from source";

/// Both sides, connected.
struct Sides {
  Sides(const std::string& sourcePath, const testsupport::MysqlSchema& schema) {
    dac::Connection& source = sourceFactory.GetConnection();
    source.SetDatabase(sourcePath);
    source.Connect();
    sourceConvertFactory.SetConnection(source);
    dac::Connection& target = targetFactory.GetConnection();
    target = schema.NewConnection();
    target.SetSpecificOption("UseUnicode", "True");
    target.Connect();
    targetConvertFactory.SetConnection(target);
  }
  Sides(const Sides&) = delete;
  Sides& operator=(const Sides&) = delete;

  TDBObjectFactory sourceFactory{"SQLite"};
  TDBConvertObjectFactory sourceConvertFactory;
  TDBObjectFactory targetFactory{"MySQL"};
  TDBConvertObjectFactory targetConvertFactory;

  TDBSides All() { return {&sourceFactory, &sourceConvertFactory, &targetFactory, &targetConvertFactory}; }
};

/// One item of a Table-to-Table task from the source table into table, run by the grid
/// converter; the peak memory is taken once 100,000 rows have been copied.
class GridItem {
public:
  GridItem(const TDBSides& sides, const std::string& table) : source_(sides), dest_(sides) {
    source_.SetTableName("source");
    dest_.SetTableName(table);
    dest_.SetLoadType(TLoadType::Append);
    dest_.Refresh();
    dest_.AddAllFieldsAutoDetect();
    converter_.GetStatus().OnProgress = [this](TConvertStatus& status) {
      if (status.ConvertedRows == kMemoryProbeRows) peakAtProbe_ = bench::PeakMemoryMiB();
    };
  }

  void Run(long long rows) {
    item_.Config(convertType_, source_, dest_, rowsSelect_, misc_, false);
    converter_.Execute();
    const TConvertStatus& status = converter_.GetStatus();
    if (status.ConvertedRows != rows || status.ErrorRows != 0)
      throw std::runtime_error("the item converted " + std::to_string(status.ConvertedRows) + " rows and rejected " +
                               std::to_string(status.ErrorRows) + ": " + status.ErrorText);
  }

  std::string WriteMethod() const { return static_cast<TUniDBWriter&>(*dest_.DataWriter).GetWriteMethod(); }
  long PeakAtProbe() const { return peakAtProbe_; }

private:
  TTableSourceOptions source_;
  TTableDestOptions dest_;
  TConvertTypeOptions convertType_{"TableToTable"};
  TConvertRowsSelectOptions rowsSelect_;
  TConvertMiscOptions misc_;
  TConvertItem item_;
  TGridDataConverter converter_{item_, SystemClock()};
  long peakAtProbe_ = 0;
};

} // namespace

int main(int argc, char** argv) try {
  const long long rows = argc > 1 ? std::stoll(argv[1]) : kDefaultRows;
  testsupport::TempDir dir;
  // Rejected-rows files, if any, go to the temporary folder.
  ::setenv("XDG_CONFIG_HOME", dir.Path().c_str(), 1);
  const std::string sourcePath = dir.File("source.db");
  {
    auto source = bench::CreateSqliteDatabase(sourcePath);
    bench::CreateSource(source, rows);
  }
  testsupport::MysqlSchema schema;
  Sides sides(sourcePath, schema);
  dac::Connection& source = sides.sourceFactory.GetConnection();
  auto target = schema.Connect();
  target.SetSpecificOption("UseUnicode", "True");
  for (const char* table : {"by_load_data", "by_grid_batches", "by_single_rows", "by_grid_one_by_one"})
    target.ExecSQL(bench::CreateTargetSql(table));
  // A binary column makes the writer go row by row; it stays NULL.
  target.ExecSQL("alter table by_grid_one_by_one add column pic longblob");
  const std::string file = dir.File("reference.tsv");
  bench::WriteReferenceFile(source, kSourceSql, file);
  const long peakBefore = bench::PeakMemoryMiB();

  GridItem batches(sides.All(), "by_grid_batches");
  GridItem oneByOne(sides.All(), "by_grid_one_by_one");
  const auto [loadData, batchSeconds] = bench::BestOfPair(
      target, "by_load_data",
      [&] { bench::LoadDataLocalInfile(testsupport::MysqlUser(), schema.Name(), file, "by_load_data"); },
      "by_grid_batches", [&] { batches.Run(rows); });
  const long peakAfterBatches = bench::PeakMemoryMiB();
  const auto [singleRows, oneByOneSeconds] = bench::BestOfPair(
      target, "by_single_rows", [&] { bench::SingleRowReference(source, kSourceSql, target, "by_single_rows"); },
      "by_grid_one_by_one", [&] { oneByOne.Run(rows); });
  if (batches.WriteMethod() != "batch_operate" || oneByOne.WriteMethod() != "one_by_one")
    throw std::runtime_error("a writer chose another write method");
  for (const char* table : {"by_load_data", "by_grid_batches", "by_single_rows", "by_grid_one_by_one"})
    if (bench::CountRows(target, table) != rows) throw std::runtime_error(std::string("wrong row count in ") + table);

  std::printf("rows: %lld\n", rows);
  bench::PrintRate("reference LOAD DATA LOCAL INFILE", rows, loadData);
  bench::PrintRate("grid converter, batches", rows, batchSeconds, loadData);
  bench::PrintRate("reference single-row INSERT, commit /50", rows, singleRows);
  bench::PrintRate("grid converter, one by one", rows, oneByOneSeconds, singleRows);
  std::printf("peak memory: %ld MiB before copying, %ld MiB after 100,000 rows, %ld MiB after the batches, "
              "%ld MiB at the end\n",
              peakBefore, batches.PeakAtProbe(), peakAfterBatches, bench::PeakMemoryMiB());
  return 0;
} catch (const std::exception& e) {
  std::cerr << "convert_grid_bench: " << e.what() << "\n";
  return 1;
}
