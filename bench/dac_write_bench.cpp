// Writes N rows (default 1,000,000) of a realistic mix into the private MariaDB through the
// data-access layer's array execution and its bulk loader, and loads the same rows with a
// plain LOAD DATA LOCAL INFILE of the mariadb client as the reference. Prints rows per
// second, the ratios to the reference and the peak memory.
//   dac_write_bench [rows]

#include "BenchSupport.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Loader.h"
#include "platform/dac/MemTable.h"
#include "platform/dac/Query.h"
#include "support/MysqlSchema.h"
#include "support/TempDir.h"
#include "support/TestServices.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

/// The engine's own block sizes: batches of 1000 rows (array execution) and 2000 (loader).
constexpr std::size_t kArrayBatch = 1000;
constexpr std::size_t kLoaderBlock = 2000;
constexpr std::size_t kDefaultRows = 1'000'000;

// Builds every row once, with ids running from 1 to count, so the reference file and both engine
// writes carry the same values.
std::vector<bench::Row> MakeRows(std::size_t count) {
  std::vector<bench::Row> rows;
  rows.reserve(count);
  for (std::size_t i = 0; i < count; ++i) rows.push_back(bench::MakeRow(static_cast<std::int64_t>(i + 1)));
  return rows;
}

// Fills slot k of each of the five parameters and runs one array execution when k reaches 1000,
// then starts the slots again at 0. For example, 2500 rows give two full executions and a last one
// of 500.
void ArrayExecution(dac::Connection& connection, const std::vector<bench::Row>& rows) {
  dac::Query query(connection);
  query.SetSQL(bench::InsertSql("by_array"));
  query.SetArraySize(kArrayBatch);
  auto& params = query.GetParams();
  std::size_t k = 0;
  for (const auto& row : rows) {
    params[0].SetInt64(row.id, k);
    params[1].SetString(row.amount, k);
    params[2].SetString(row.name, k);
    params[3].SetString(row.created, k);
    params[4].SetString(std::string(bench::Note(row)), k);
    if (++k == kArrayBatch) {
      query.ExecuteArray(k);
      k = 0;
    }
  }
  // Sends the rows left after the last full batch; when count is a multiple of 1000, k is 0 here
  // and nothing more runs.
  if (k > 0) query.ExecuteArray(k);
}

// Collects rows in an in-memory table and gives each full block of 2000 to the loader, emptying
// the table afterwards, so it never holds more than one block.
void BulkLoader(dac::Connection& connection, const std::vector<bench::Row>& rows) {
  dac::MemTable table;
  table.AddField("id", dac::FieldType::ftLargeint);
  table.AddField("amount", dac::FieldType::ftFMTBcd);
  table.AddField("name", dac::FieldType::ftString, 100);
  table.AddField("created", dac::FieldType::ftDateTime);
  table.AddField("note", dac::FieldType::ftWideMemo);
  table.Open();
  dac::Loader loader(connection);
  loader.SetTableName("`by_loader`");
  for (const auto& row : rows) {
    table.Append();
    table.Field(0).SetInt64(row.id);
    table.Field(1).SetText(row.amount);
    table.Field(2).SetText(row.name);
    table.Field(3).SetText(row.created);
    table.Field(4).SetText(std::string(bench::Note(row)));
    table.Post();
    if (table.RecordCount() == kLoaderBlock) {
      loader.LoadFromDataSet(table);
      table.Empty();
    }
  }
  // Loads whatever is left after the last full block. With the default 1,000,000 rows that is 500
  // full blocks, so this call gets the table just emptied.
  loader.LoadFromDataSet(table);
}

// Writes one tab-separated line per row, with the columns in the same order as the insert
// parameters, in binary mode so each '\n' is written unchanged.
void WriteReferenceFile(const std::string& path, const std::vector<bench::Row>& rows) {
  std::ofstream out(path, std::ios::binary);
  for (const auto& row : rows)
    out << row.id << '\t' << row.amount << '\t' << row.name << '\t' << row.created << '\t' << bench::Note(row) << '\n';
}

} // namespace

// Any exception thrown while setting up, loading or checking ends here, is printed, and gives exit
// code 1.
int main(int argc, char** argv) try {
  const std::size_t count = argc > 1 ? std::stoull(argv[1]) : kDefaultRows;
  testsupport::MysqlSchema schema;
  auto connection = schema.Connect();
  for (const char* table : {"reference", "by_array", "by_loader"}) connection.ExecSQL(bench::CreateTargetSql(table));
  const auto rows = MakeRows(count);
  testsupport::TempDir dir;
  const std::string file = dir.File("reference.tsv");
  WriteReferenceFile(file, rows);

  // Times the whole client load, so starting the mariadb client counts against the reference.
  const double reference =
      bench::Seconds([&] { bench::LoadDataLocalInfile(testsupport::MysqlUser(), schema.Name(), file, "reference"); });
  const double array = bench::Seconds([&] { ArrayExecution(connection, rows); });
  const double loader = bench::Seconds([&] { BulkLoader(connection, rows); });
  // Each of the three tables must hold exactly count rows; a shortfall or surplus throws, and no
  // rates are printed.
  for (const char* table : {"reference", "by_array", "by_loader"})
    if (bench::CountRows(connection, table) != static_cast<std::int64_t>(count))
      throw std::runtime_error(std::string("wrong row count in ") + table);

  const auto total = static_cast<std::int64_t>(count);
  std::printf("rows: %zu\n", count);
  bench::PrintRate("reference LOAD DATA LOCAL INFILE", total, reference);
  bench::PrintRate("array execution (1000 per batch)", total, array, reference);
  bench::PrintRate("bulk loader (2000 per block)", total, loader, reference);
  // The peak covers the whole process, including the row vector that is kept alive through all
  // three writes.
  std::printf("peak memory: %ld MiB\n", bench::PeakMemoryMiB());
  return 0;
} catch (const std::exception& e) {
  std::cerr << "dac_write_bench: " << e.what() << "\n";
  return 1;
}
