// Copies a SQLite table of N rows (default 1,000,000; a mix of integer, decimal, text,
// date-time and long-text columns) into the private MariaDB through the engine's database
// writer, with each of its two strategies, and measures each against a reference in the same
// run: the batch strategy against a LOAD DATA LOCAL INFILE of the same rows by the mariadb
// client, the row-by-row strategy against a bare single-row INSERT pipeline of the
// data-access layer that commits every 50 rows. Each pair runs twice in the order reference,
// engine, engine, reference on emptied tables, and the better time of each counts, so that load
// on the shared server at one moment does not decide a ratio. Prints rows per second, the
// ratios and the peak memory.
//
// Usage: db_write_bench [rows]

#include "db/transfer/MysqlWriter.h"
#include "db/transfer/UniDBReader.h"
#include "formats/TableStruct.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"
#include "support/MysqlSchema.h"
#include "support/TempDir.h"
#include "support/TestServices.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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
constexpr const char* kTargetColumns = "id, amount, name, created, note";

/// The row-by-row writer of the MySQL target (the load type "Update" or a binary column picks
/// it in a run); here it inserts, so both strategies write the same rows.
class RowByRowWriter : public TMysqlWriter {
protected:
  void InitWriteMethod() override { FWriteMethod = "one_by_one"; }
};

long PeakRssMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

double Seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void CreateSource(dac::Connection& source, long long rows) {
  source.ExecSQL("create table source (id integer primary key, amount numeric, name varchar(100), "
                 "created datetime, note text)");
  // Notes of 50 to 549 characters with some two-byte UTF-8 letters.
  source.ExecSQL("with recursive c(n) as (select 1 union all select n + 1 from c where n < " + std::to_string(rows) +
                 ") insert into source select n, printf('%d.%04d', (n * 7919) % 10000, n % 10000), "
                 "'customer ' || (n % 50000), printf('2024-%02d-%02d %02d:%02d:%02d', n % 12 + 1, n % 28 + 1, "
                 "n % 24, n % 60, (n / 60) % 60), substr(replace(hex(zeroblob(300)), '00', 'Lorem \xC3\xA4 '), 1, "
                 "50 + n % 500) from c");
}

void CreateTarget(dac::Connection& target, const std::string& table) {
  target.ExecSQL("create table " + table +
                 " (id bigint primary key, amount decimal(18,4), name varchar(100), "
                 "created datetime, note longtext) character set utf8mb4 engine=InnoDB");
}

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

void LoadDataReference(const std::string& schema, const std::string& path) {
  const auto server = testsupport::MysqlUser();
  setenv("MYSQL_PWD", server.password.c_str(), 1);
  const std::string command = "mariadb --no-defaults --local-infile=1 --protocol=tcp -h" + server.host + " -P" +
                              std::to_string(server.port) + " -u" + server.user + " " + schema +
                              " -e \"LOAD DATA LOCAL INFILE '" + path +
                              "' INTO TABLE by_load_data CHARACTER SET utf8mb4 (" + kTargetColumns + ")\"";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("the reference LOAD DATA failed");
}

/// The bare pipeline: read a row, bind it to one prepared single-row INSERT, commit every 50.
void SingleRowReference(dac::Connection& source, dac::Connection& target) {
  dac::Query read(source);
  read.SetFetchRows(kFetchRows);
  read.SetSQL(kSourceSql);
  read.Open();
  dac::Query insert(target);
  insert.SetSQL("insert into by_single_rows (id, amount, name, created, note) "
                "values (:id, :amount, :name, :created, :note)");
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
    return Seconds(work);
  };
  const double reference1 = timed(referenceTable, reference);
  const double engine1 = timed(engineTable, engine);
  const double engine2 = timed(engineTable, engine);
  const double reference2 = timed(referenceTable, reference);
  return {std::min(reference1, reference2), std::min(engine1, engine2)};
}

long long Count(dac::Connection& connection, const std::string& table) {
  dac::Query query(connection);
  query.SetSQL("select count(*) from " + table);
  query.Open();
  return std::stoll(query.AsString(0));
}

} // namespace

int main(int argc, char** argv) try {
  const long long rows = argc > 1 ? std::stoll(argv[1]) : kDefaultRows;
  testsupport::TempDir dir;
  dac::Connection source("SQLite");
  source.SetDatabase(dir.File("source.db"));
  source.SetSpecificOption("ForceCreateDatabase", "True");
  source.Connect();
  CreateSource(source, rows);
  testsupport::MysqlSchema schema;
  auto target = schema.Connect();
  target.SetSpecificOption("UseUnicode", "True");
  for (const char* table : {"by_load_data", "by_batches", "by_single_rows", "by_one_by_one"})
    CreateTarget(target, table);
  const std::string file = dir.File("reference.tsv");
  WriteReferenceFile(source, file);

  TMysqlWriter batchWriter;
  RowByRowWriter rowWriter;
  const auto [loadData, batches] = BestOfPair(
      target, "by_load_data", [&] { LoadDataReference(schema.Name(), file); }, "by_batches",
      [&] { CopyThroughEngine(source, target, batchWriter, "by_batches"); });
  const long peakAfterBatches = PeakRssMiB();
  const auto [singleRows, oneByOne] = BestOfPair(
      target, "by_single_rows", [&] { SingleRowReference(source, target); }, "by_one_by_one",
      [&] { CopyThroughEngine(source, target, rowWriter, "by_one_by_one"); });
  if (batchWriter.GetWriteMethod() != "batch_operate" || rowWriter.GetWriteMethod() != "one_by_one")
    throw std::runtime_error("a writer chose another write method");
  for (const char* table : {"by_load_data", "by_batches", "by_single_rows", "by_one_by_one"})
    if (Count(target, table) != rows) throw std::runtime_error(std::string("wrong row count in ") + table);

  const auto rate = [&](double seconds) { return static_cast<double>(rows) / seconds; };
  std::printf("rows: %lld\n", rows);
  std::printf("reference LOAD DATA LOCAL INFILE:          %9.0f rows/s (%.2f s)\n", rate(loadData), loadData);
  std::printf("TBatchOperateExecutor (engine):            %9.0f rows/s (%.2f s)  ratio %.2f\n", rate(batches), batches,
              loadData / batches);
  std::printf("reference single-row INSERT, commit /50:   %9.0f rows/s (%.2f s)\n", rate(singleRows), singleRows);
  std::printf("TOneByOneExecutor (engine):                %9.0f rows/s (%.2f s)  ratio %.2f\n", rate(oneByOne),
              oneByOne, singleRows / oneByOne);
  std::printf("peak memory: %ld MiB after the batches, %ld MiB at the end\n", peakAfterBatches, PeakRssMiB());
  return 0;
} catch (const std::exception& e) {
  std::cerr << "db_write_bench: " << e.what() << "\n";
  return 1;
}
