// Copies a SQLite table of N rows (default 1,000,000; a mix of integer, decimal, text,
// date-time and long-text columns) into the private MariaDB through the engine's database
// writer, with each of its two strategies, and measures each against a reference in the same
// run: the batch strategy against a LOAD DATA LOCAL INFILE of the same rows by the mariadb
// client, the row-by-row strategy against a bare single-row INSERT pipeline of the
// data-access layer that commits every 50 rows. Each pair runs twice in the order reference,
// engine, engine, reference on emptied tables, and the better time of each counts, so that load
// on the shared server at one moment does not decide a ratio. Prints rows per second, the
// ratios and the peak memory. It also times the measuring that creating a MySQL table from the
// source table spends before creating it (one aggregate pass over the rows; the better of a run
// before and one after the copies) against the batch copy of the same rows.
//
// Usage: db_write_bench [rows]

#include "BenchSupport.h"
#include "db/schema/DBFieldTypeMap.h"
#include "db/schema/SqliteDBDictionary.h"
#include "db/schema/StoredValueWidening.h"
#include "db/schema/TableInfo.h"
#include "db/transfer/MysqlWriter.h"
#include "db/transfer/UniDBReader.h"
#include "formats/TableStruct.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"
#include "support/MysqlSchema.h"
#include "support/TempDir.h"
#include "support/TestServices.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

constexpr long long kDefaultRows = 1'000'000;
constexpr const char* kSourceSql = "select id, amount, name, created, note from source";

/// The row-by-row writer of the MySQL target (the load type "Update" or a binary column picks
/// it in a run); here it inserts, so both strategies write the same rows.
class RowByRowWriter : public TMysqlWriter {
protected:
  void InitWriteMethod() override { FWriteMethod = "one_by_one"; }
};

void Describe(TTableStruct& tableStruct, const std::string& table) {
  tableStruct.SetDBType("MySQL");
  tableStruct.TableName = table;
  tableStruct.LoadType = "Append";
  const std::pair<const char*, dac::FieldType> fields[] = {{"id", dac::FieldType::ftLargeint},
                                                           {"amount", dac::FieldType::ftBCD},
                                                           {"name", dac::FieldType::ftString},
                                                           {"created", dac::FieldType::ftDateTime},
                                                           {"note", dac::FieldType::ftMemo}};
  for (const auto& [name, type] : fields) {
    tableStruct.FieldNames.Add(name);
    tableStruct.FieldTypes.SetType(name, type);
  }
  // A run detects each date column's format from sample rows; the values then go through it.
  const std::vector<rtl::StringList> samples{rtl::StringList{bench::MakeRow(0).created}};
  tableStruct.DateFormats.SetValues("created", tableStruct.DateFormatParser().DetectColumnDBFormat(samples, 0));
}

/// The record loop: reader to writer, column by column, as the converter drives them.
void CopyThroughEngine(dac::Connection& source, dac::Connection& target, TUniDBWriter& writer,
                       const std::string& table) {
  TTableStruct tableStruct;
  Describe(tableStruct, table);
  writer.SetTableStruct(tableStruct);
  writer.SetConnection(target);
  TUniDBReader reader;
  reader.SetConnection(source);
  reader.SetSourceKind("Table");
  reader.SetSql(kSourceSql);
  reader.SetFetchRows(bench::kFetchRows);
  reader.Open();
  writer.BeforeWork();
  const int columns = reader.GetColumnCount();
  while (reader.HasNext()) {
    reader.Next();
    writer.BeginRecord();
    for (int c = 0; c < columns; ++c) writer.SetValue(c, std::string(reader.FilteredValue(c)));
    writer.Write();
  }
  if (writer.IsBatchMode()) writer.WriteRest();
  writer.AfterWork();
  reader.Close();
}

/// What creating a MySQL table from the source spends measuring the source's rows.
double MeasuringSeconds(dac::Connection& source) {
  TSqliteDBDictionary dictionary;
  dictionary.SetConnection(source);
  const auto info = dictionary.GetTableInfo("", "source");
  TDBFieldTypeMap map;
  map.SelectSourceDBType("SQLite");
  map.SelectDestDBType("MySQL");
  return bench::Seconds([&] { WidenToStoredValues(source, "source", *info, map); });
}

} // namespace

int main(int argc, char** argv) try {
  const long long rows = argc > 1 ? std::stoll(argv[1]) : kDefaultRows;
  testsupport::TempDir dir;
  auto source = bench::CreateSqliteDatabase(dir.File("source.db"));
  bench::CreateSource(source, rows);
  testsupport::MysqlSchema schema;
  auto target = schema.Connect();
  target.SetSpecificOption("UseUnicode", "True");
  for (const char* table : {"by_load_data", "by_batches", "by_single_rows", "by_one_by_one"})
    target.ExecSQL(bench::CreateTargetSql(table));
  const std::string file = dir.File("reference.tsv");
  bench::WriteReferenceFile(source, kSourceSql, file);

  const double measuringBefore = MeasuringSeconds(source);

  TMysqlWriter batchWriter;
  RowByRowWriter rowWriter;
  const auto [loadData, batches] = bench::BestOfPair(
      target, "by_load_data",
      [&] { bench::LoadDataLocalInfile(testsupport::MysqlUser(), schema.Name(), file, "by_load_data"); }, "by_batches",
      [&] { CopyThroughEngine(source, target, batchWriter, "by_batches"); });
  const long peakAfterBatches = bench::PeakMemoryMiB();
  const auto [singleRows, oneByOne] = bench::BestOfPair(
      target, "by_single_rows", [&] { bench::SingleRowReference(source, kSourceSql, target, "by_single_rows"); },
      "by_one_by_one", [&] { CopyThroughEngine(source, target, rowWriter, "by_one_by_one"); });
  if (batchWriter.GetWriteMethod() != "batch_operate" || rowWriter.GetWriteMethod() != "one_by_one")
    throw std::runtime_error("a writer chose another write method");
  for (const char* table : {"by_load_data", "by_batches", "by_single_rows", "by_one_by_one"})
    if (bench::CountRows(target, table) != rows) throw std::runtime_error(std::string("wrong row count in ") + table);

  const double measuring = std::min(measuringBefore, MeasuringSeconds(source));

  std::printf("rows: %lld\n", rows);
  bench::PrintRate("reference LOAD DATA LOCAL INFILE", rows, loadData);
  bench::PrintRate("TBatchOperateExecutor (engine)", rows, batches, loadData);
  bench::PrintRate("reference single-row INSERT, commit /50", rows, singleRows);
  bench::PrintRate("TOneByOneExecutor (engine)", rows, oneByOne, singleRows);
  std::printf("measuring before creating the table:      %.2f s, %.1f%% of the batch copy's time\n", measuring,
              100 * measuring / batches);
  std::printf("peak memory: %ld MiB after the batches, %ld MiB at the end\n", peakAfterBatches, bench::PeakMemoryMiB());
  return 0;
} catch (const std::exception& e) {
  std::cerr << "db_write_bench: " << e.what() << "\n";
  return 1;
}
