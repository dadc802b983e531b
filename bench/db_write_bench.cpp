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
// source table spends before creating it (one pass over the rows; the better of a run
// before and one after the copies) against the batch copy of the same rows.
//
// Usage: db_write_bench [rows [method...]]; named methods (batch_operate, loader, values_array,
// one_by_one, simple_upsert) limit the run to their pairs, as a quick re-measure of one of them.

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
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

constexpr long long kDefaultRows = 1'000'000;
constexpr const char* kSourceSql = "select id, amount, name, created, note from source";
constexpr long long kUpsertRows = 100'000;
/// The write methods a run may be limited to.
constexpr const char* kMethods[] = {"batch_operate", "loader", "values_array", "one_by_one", "simple_upsert"};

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
  tableStruct.LoadType = LoadTypeOfText(loadType).value();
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

/// Whether the run measures method: every method when none is named.
bool Measures(const std::set<std::string>& chosen, const std::string& method) {
  return chosen.empty() || chosen.count(method) > 0;
}

} // namespace

int main(int argc, char** argv) try {
  const long long rows = argc > 1 ? std::stoll(argv[1]) : kDefaultRows;
  const std::set<std::string> chosen(argv + std::min(argc, 2), argv + argc);
  for (const std::string& method : chosen)
    if (std::find(std::begin(kMethods), std::end(kMethods), method) == std::end(kMethods))
      throw std::runtime_error("unknown write method " + method);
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

  const double measuringBefore = Measures(chosen, "batch_operate") ? MeasuringSeconds(source) : 0;

  const auto loadDataPair = [&](const std::string& engineTable, TUniDBWriter& writer) {
    return bench::BestOfPair(
        target, "by_load_data",
        [&] { bench::LoadDataLocalInfile(testsupport::MysqlUser(), schema.Name(), file, "by_load_data"); }, engineTable,
        [&] { CopyThroughEngine(source, target, writer, engineTable); });
  };
  const auto checkCount = [&](const std::string& table, long long expected) {
    if (bench::CountRows(target, table) != expected) throw std::runtime_error("wrong row count in " + table);
  };
  std::printf("rows: %lld\n", rows);
  if (Measures(chosen, "batch_operate")) {
    TMysqlWriter batchWriter;
    const auto [loadData, batches] = loadDataPair("by_batches", batchWriter);
    if (batchWriter.GetWriteMethod() != "batch_operate")
      throw std::runtime_error("the MySQL writer chose another write method than batch_operate");
    checkCount("by_batches", rows);
    const double measuring = std::min(measuringBefore, MeasuringSeconds(source));
    bench::PrintRate("reference LOAD DATA LOCAL INFILE", rows, loadData);
    bench::PrintRate("TBatchOperateExecutor (engine)", rows, batches, loadData);
    std::printf("measuring before creating the table:      %.2f s, %.1f%% of the batch copy's time\n", measuring,
                100 * measuring / batches);
    std::printf("peak memory after the batches: %ld MiB\n", bench::PeakMemoryMiB());
  }
  // A write method against LOAD DATA of the same rows.
  const auto measureMethod = [&](const std::string& method, const std::string& table, const std::string& label) {
    MethodWriter writer(method);
    const auto [loadData, engine] = loadDataPair(table, writer);
    checkCount(table, rows);
    bench::PrintRate("reference LOAD DATA (" + method + " pair)", rows, loadData);
    bench::PrintRate(label + " (engine)", rows, engine, loadData);
    std::printf("peak memory after %s: %ld MiB\n", method.c_str(), bench::PeakMemoryMiB());
  };
  if (Measures(chosen, "loader")) measureMethod("loader", "by_loader", "TLoaderExecutor");
  if (Measures(chosen, "values_array")) measureMethod("values_array", "by_values_array", "TValuesArrayExecutor");
  double singleRows = 0;
  if (Measures(chosen, "one_by_one")) {
    MethodWriter rowWriter("one_by_one");
    const auto [reference, oneByOne] = bench::BestOfPair(
        target, "by_single_rows", [&] { bench::SingleRowReference(source, kSourceSql, target, "by_single_rows"); },
        "by_one_by_one", [&] { CopyThroughEngine(source, target, rowWriter, "by_one_by_one"); });
    singleRows = reference;
    checkCount("by_single_rows", rows);
    checkCount("by_one_by_one", rows);
    bench::PrintRate("reference single-row INSERT, commit /50", rows, singleRows);
    bench::PrintRate("TOneByOneExecutor (engine)", rows, oneByOne, singleRows);
  }
  if (Measures(chosen, "simple_upsert")) {
    MethodWriter upsertWriter("simple_upsert");
    const long long upsertRows = std::min(rows, kUpsertRows);
    const double upsert = bench::Seconds([&] {
      CopyThroughEngine(source, target, upsertWriter, "by_upsert", "Upsert",
                        std::string(kSourceSql) + " where id <= " + std::to_string(upsertRows));
    });
    checkCount("by_upsert", upsertRows);
    std::printf("TSimpleUpsertExecutor (engine), %lld rows: %.0f rows/s", upsertRows, upsertRows / upsert);
    if (singleRows > 0) std::printf(", %.2fx the single-row INSERT rate", (upsertRows / upsert) / (rows / singleRows));
    std::printf("\n");
  }
  std::printf("peak memory at the end: %ld MiB\n", bench::PeakMemoryMiB());
  return 0;
} catch (const std::exception& e) {
  std::cerr << "db_write_bench: " << e.what() << "\n";
  return 1;
}
