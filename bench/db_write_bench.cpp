// Copies a SQLite table of N rows (default 1,000,000; a mix of integer, decimal, text,
// date-time and long-text columns) into the private MariaDB through the engine's database
// writer, with each of its strategies, and measures each against a reference in the same
// run: the batch, bulk-loader and multi-row literal strategies against a LOAD DATA LOCAL INFILE
// of the same rows by the mariadb client, the row-by-row strategy against a bare single-row
// INSERT pipeline of the data-access layer that commits every 50 rows. The update-then-insert
// strategy writes the first 100,000 rows (at most) once into an empty table and is reported
// against the single-row pipeline's rate. Each pair runs twice in the order reference,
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
constexpr long long kUpsertRows = 100'000;

/// The MySQL target's writer with the write method named here, whatever the load type.
class MethodWriter : public TMysqlWriter {
public:
  explicit MethodWriter(std::string method) : FMethod(std::move(method)) {}

protected:
  void InitWriteMethod() override { FWriteMethod = FMethod; }

private:
  std::string FMethod;
};

void Describe(TTableStruct& tableStruct, const std::string& table, const std::string& loadType) {
  tableStruct.SetDBType("MySQL");
  tableStruct.TableName = table;
  tableStruct.LoadType = loadType;
  tableStruct.UpdateKey = "id";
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
void CopyThroughEngine(dac::Connection& source, dac::Connection& target, TUniDBWriter& writer, const std::string& table,
                       const std::string& loadType = "Append", const std::string& sql = kSourceSql) {
  TTableStruct tableStruct;
  Describe(tableStruct, table, loadType);
  writer.SetTableStruct(tableStruct);
  writer.SetConnection(target);
  TUniDBReader reader;
  reader.SetConnection(source);
  reader.SetSourceKind("Table");
  reader.SetSql(sql);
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
  const char* const tables[] = {"by_load_data", "by_batches",      "by_single_rows", "by_one_by_one",
                                "by_loader",    "by_values_array", "by_upsert"};
  for (const char* table : tables) target.ExecSQL(bench::CreateTargetSql(table));
  const std::string file = dir.File("reference.tsv");
  bench::WriteReferenceFile(source, kSourceSql, file);

  const double measuringBefore = MeasuringSeconds(source);

  const auto loadDataPair = [&](const std::string& engineTable, TUniDBWriter& writer) {
    return bench::BestOfPair(
        target, "by_load_data",
        [&] { bench::LoadDataLocalInfile(testsupport::MysqlUser(), schema.Name(), file, "by_load_data"); }, engineTable,
        [&] { CopyThroughEngine(source, target, writer, engineTable); });
  };
  TMysqlWriter batchWriter;
  MethodWriter rowWriter("one_by_one");
  MethodWriter loaderWriter("loader");
  MethodWriter valuesWriter("values_array");
  MethodWriter upsertWriter("simple_upsert");
  const auto [loadData, batches] = loadDataPair("by_batches", batchWriter);
  const long peakAfterBatches = bench::PeakMemoryMiB();
  const auto [loadDataForLoader, loader] = loadDataPair("by_loader", loaderWriter);
  const long peakAfterLoader = bench::PeakMemoryMiB();
  const auto [loadDataForValues, valuesArray] = loadDataPair("by_values_array", valuesWriter);
  const long peakAfterValues = bench::PeakMemoryMiB();
  const long long upsertRows = std::min(rows, kUpsertRows);
  const double upsert = bench::Seconds([&] {
    CopyThroughEngine(source, target, upsertWriter, "by_upsert", "Upsert",
                      std::string(kSourceSql) + " where id <= " + std::to_string(upsertRows));
  });
  const auto [singleRows, oneByOne] = bench::BestOfPair(
      target, "by_single_rows", [&] { bench::SingleRowReference(source, kSourceSql, target, "by_single_rows"); },
      "by_one_by_one", [&] { CopyThroughEngine(source, target, rowWriter, "by_one_by_one"); });
  if (batchWriter.GetWriteMethod() != "batch_operate")
    throw std::runtime_error("the MySQL writer chose another write method than batch_operate");
  for (const char* table : tables) {
    const long long expected = std::string(table) == "by_upsert" ? upsertRows : rows;
    if (bench::CountRows(target, table) != expected)
      throw std::runtime_error(std::string("wrong row count in ") + table);
  }

  const double measuring = std::min(measuringBefore, MeasuringSeconds(source));

  std::printf("rows: %lld\n", rows);
  bench::PrintRate("reference LOAD DATA LOCAL INFILE", rows, loadData);
  bench::PrintRate("TBatchOperateExecutor (engine)", rows, batches, loadData);
  bench::PrintRate("reference single-row INSERT, commit /50", rows, singleRows);
  bench::PrintRate("TOneByOneExecutor (engine)", rows, oneByOne, singleRows);
  bench::PrintRate("reference LOAD DATA (loader pair)", rows, loadDataForLoader);
  bench::PrintRate("TLoaderExecutor (engine)", rows, loader, loadDataForLoader);
  bench::PrintRate("reference LOAD DATA (values_array pair)", rows, loadDataForValues);
  bench::PrintRate("TValuesArrayExecutor (engine)", rows, valuesArray, loadDataForValues);
  std::printf("TSimpleUpsertExecutor (engine), %lld rows: %.0f rows/s, %.2fx the single-row INSERT rate\n", upsertRows,
              upsertRows / upsert, (upsertRows / upsert) / (rows / singleRows));
  std::printf("measuring before creating the table:      %.2f s, %.1f%% of the batch copy's time\n", measuring,
              100 * measuring / batches);
  std::printf("peak memory: %ld MiB after the batches, %ld MiB after the loader, %ld MiB after values_array, %ld MiB "
              "at the end\n",
              peakAfterBatches, peakAfterLoader, peakAfterValues, bench::PeakMemoryMiB());
  return 0;
} catch (const std::exception& e) {
  std::cerr << "db_write_bench: " << e.what() << "\n";
  return 1;
}
