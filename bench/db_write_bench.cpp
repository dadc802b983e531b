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
constexpr int kCommitEvery = 50;
constexpr int kFetchRows = 500;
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
  reader.SetFetchRows(kFetchRows);
  reader.Open();
  writer.BeforeWork();
  const int columns = reader.GetColumnCount();
  while (reader.HasNext()) {
    reader.Next();
    writer.BeginRecord();
    for (int c = 0; c < columns; ++c) writer.SetValue(c, reader.FilteredValue(c));
    writer.Write();
  }
  if (writer.IsBatchMode()) writer.WriteRest();
  writer.AfterWork();
  reader.Close();
}

void WriteReferenceFile(dac::Connection& source, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  dac::Query query(source);
  query.SetFetchRows(kFetchRows);
  query.SetSQL(kSourceSql);
  query.Open();
  for (; !query.Eof(); query.Next()) {
    for (std::size_t f = 0; f < query.Fields().size(); ++f) out << (f ? "\t" : "") << query.Value(f);
    out << '\n';
  }
}

/// The bare pipeline: read a row, bind it to one prepared single-row INSERT, commit every 50.
void SingleRowReference(dac::Connection& source, dac::Connection& target) {
  dac::Query read(source);
  read.SetFetchRows(kFetchRows);
  read.SetSQL(kSourceSql);
  read.Open();
  dac::Query insert(target);
  insert.SetSQL(bench::InsertSql("by_single_rows"));
  insert.Prepare();
  auto& params = insert.GetParams();
  target.StartTransaction();
  long long rows = 0;
  for (; !read.Eof(); read.Next()) {
    params[0].SetInt64(std::stoll(read.AsString(0)));
    for (std::size_t f = 1; f < 5; ++f) params[f].SetString(read.AsString(f));
    insert.Execute();
    if (++rows % kCommitEvery == 0) {
      target.Commit();
      target.StartTransaction();
    }
  }
  target.Commit();
}

/// The better of two timings of a reference and of an engine run, in the order reference,
/// engine, engine, reference; each run starts on an emptied table. The tables keep the rows
/// of the last runs.
std::pair<double, double> BestOfPair(dac::Connection& target, const std::string& referenceTable,
                                     const std::function<void()>& reference, const std::string& engineTable,
                                     const std::function<void()>& engine) {
  const auto timed = [&](const std::string& table, const std::function<void()>& work) {
    target.ExecSQL("truncate table " + table);
    return bench::Seconds(work);
  };
  const double reference1 = timed(referenceTable, reference);
  const double engine1 = timed(engineTable, engine);
  const double engine2 = timed(engineTable, engine);
  const double reference2 = timed(referenceTable, reference);
  return {std::min(reference1, reference2), std::min(engine1, engine2)};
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
  WriteReferenceFile(source, file);

  const double measuringBefore = MeasuringSeconds(source);

  TMysqlWriter batchWriter;
  MethodWriter rowWriter("one_by_one");
  MethodWriter loaderWriter("loader");
  MethodWriter valuesWriter("values_array");
  MethodWriter upsertWriter("simple_upsert");
  const auto [loadData, batches] = BestOfPair(
      target, "by_load_data",
      [&] { bench::LoadDataLocalInfile(testsupport::MysqlUser(), schema.Name(), file, "by_load_data"); }, "by_batches",
      [&] { CopyThroughEngine(source, target, batchWriter, "by_batches"); });
  const long peakAfterBatches = bench::PeakMemoryMiB();
  const auto [loadDataForLoader, loader] = BestOfPair(
      target, "by_load_data",
      [&] { bench::LoadDataLocalInfile(testsupport::MysqlUser(), schema.Name(), file, "by_load_data"); }, "by_loader",
      [&] { CopyThroughEngine(source, target, loaderWriter, "by_loader"); });
  const long peakAfterLoader = bench::PeakMemoryMiB();
  const auto [loadDataForValues, valuesArray] = BestOfPair(
      target, "by_load_data",
      [&] { bench::LoadDataLocalInfile(testsupport::MysqlUser(), schema.Name(), file, "by_load_data"); },
      "by_values_array", [&] { CopyThroughEngine(source, target, valuesWriter, "by_values_array"); });
  const long peakAfterValues = bench::PeakMemoryMiB();
  const long long upsertRows = std::min(rows, kUpsertRows);
  const double upsert = bench::Seconds([&] {
    CopyThroughEngine(source, target, upsertWriter, "by_upsert", "Upsert",
                      std::string(kSourceSql) + " where id <= " + std::to_string(upsertRows));
  });
  const auto [singleRows, oneByOne] = BestOfPair(
      target, "by_single_rows", [&] { SingleRowReference(source, target); }, "by_one_by_one",
      [&] { CopyThroughEngine(source, target, rowWriter, "by_one_by_one"); });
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
