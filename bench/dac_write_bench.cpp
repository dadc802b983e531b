// Writes N rows (default 1,000,000) of a realistic mix into the private MariaDB through the
// data-access layer's array execution and its bulk loader, and loads the same rows with a
// plain LOAD DATA LOCAL INFILE of the mariadb client as the reference. Prints rows per
// second, the ratios to the reference and the peak memory.
//   dac_write_bench [rows]

#include "platform/dac/Connection.h"
#include "platform/dac/Loader.h"
#include "platform/dac/MemTable.h"
#include "platform/dac/Query.h"
#include "support/MysqlSchema.h"
#include "support/TempDir.h"
#include "support/TestServices.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace {

/// The engine's own block sizes: batches of 1000 rows (array execution) and 2000 (loader).
constexpr std::size_t kArrayBatch = 1000;
constexpr std::size_t kLoaderBlock = 2000;
constexpr std::size_t kDefaultRows = 1'000'000;
constexpr const char* kColumns = "id, amount, name, created, note";
constexpr const char* kCreate = "create table {t} (id bigint primary key, amount decimal(18,4), name varchar(100),"
                                " created datetime, note longtext)";

struct Row {
  std::int64_t id;
  std::string amount, name, created;
  std::size_t noteLength;
};

const std::string& NotePattern() {
  static const std::string pattern = [] {
    std::string text;
    while (text.size() < 600) text += "Lorem ipsum dolor sit amet, \xC3\xA4\xC3\xB6\xC3\xBC consectetur. ";
    return text;
  }();
  return pattern;
}

std::vector<Row> MakeRows(std::size_t count) {
  std::vector<Row> rows(count);
  char buffer[64];
  for (std::size_t i = 0; i < count; ++i) {
    auto& row = rows[i];
    row.id = static_cast<std::int64_t>(i + 1);
    const auto cents = static_cast<long long>((i * 7919) % 100000000);
    std::snprintf(buffer, sizeof buffer, "%lld.%04lld", cents / 10000, cents % 10000);
    row.amount = buffer;
    row.name = "customer " + std::to_string(i % 50000);
    std::snprintf(buffer, sizeof buffer, "2024-%02zu-%02zu %02zu:%02zu:%02zu", i % 12 + 1, i % 28 + 1, i % 24, i % 60,
                  (i / 60) % 60);
    row.created = buffer;
    row.noteLength = 50 + i % 500;
    while ((static_cast<unsigned char>(NotePattern()[row.noteLength]) & 0xC0) == 0x80) --row.noteLength;
  }
  return rows;
}

double Seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string Table(const std::string& name) {
  std::string sql = kCreate;
  return sql.replace(sql.find("{t}"), 3, name);
}

void ArrayExecution(dac::Connection& connection, const std::vector<Row>& rows) {
  dac::Query query(connection);
  query.SetSQL("insert into by_array (id, amount, name, created, note) "
               "values (:id, :amount, :name, :created, :note)");
  query.SetArraySize(kArrayBatch);
  auto& params = query.GetParams();
  const std::string& note = NotePattern();
  std::size_t k = 0;
  for (const auto& row : rows) {
    params[0].SetInt64(row.id, k);
    params[1].SetString(row.amount, k);
    params[2].SetString(row.name, k);
    params[3].SetString(row.created, k);
    params[4].SetString(note.substr(0, row.noteLength), k);
    if (++k == kArrayBatch) {
      query.ExecuteArray(k);
      k = 0;
    }
  }
  if (k > 0) query.ExecuteArray(k);
}

void BulkLoader(dac::Connection& connection, const std::vector<Row>& rows) {
  dac::MemTable table;
  table.AddField("id", dac::FieldType::ftLargeint);
  table.AddField("amount", dac::FieldType::ftFMTBcd);
  table.AddField("name", dac::FieldType::ftString, 100);
  table.AddField("created", dac::FieldType::ftDateTime);
  table.AddField("note", dac::FieldType::ftWideMemo);
  table.Open();
  dac::Loader loader(connection);
  loader.SetTableName("`by_loader`");
  const std::string& note = NotePattern();
  for (const auto& row : rows) {
    table.Append();
    table.Field(0).SetInt64(row.id);
    table.Field(1).SetText(row.amount);
    table.Field(2).SetText(row.name);
    table.Field(3).SetText(row.created);
    table.Field(4).SetText(note.substr(0, row.noteLength));
    table.Post();
    if (table.RecordCount() == kLoaderBlock) {
      loader.LoadFromDataSet(table);
      table.Empty();
    }
  }
  loader.LoadFromDataSet(table);
}

void WriteReferenceFile(const std::string& path, const std::vector<Row>& rows) {
  std::ofstream out(path, std::ios::binary);
  const std::string& note = NotePattern();
  for (const auto& row : rows)
    out << row.id << '\t' << row.amount << '\t' << row.name << '\t' << row.created << '\t'
        << std::string_view(note).substr(0, row.noteLength) << '\n';
}

void ReferenceLoad(const std::string& schema, const std::string& path) {
  const auto server = testsupport::MysqlUser();
  setenv("MYSQL_PWD", server.password.c_str(), 1);
  const std::string command = "mariadb --no-defaults --local-infile=1 --protocol=tcp -h" + server.host + " -P" +
                              std::to_string(server.port) + " -u" + server.user + " " + schema +
                              " -e \"LOAD DATA LOCAL INFILE '" + path + "' INTO TABLE reference (" + kColumns + ")\"";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("the reference LOAD DATA failed");
}

std::int64_t Count(dac::Connection& connection, const std::string& table) {
  dac::Query query(connection);
  query.SetSQL("select count(*) from " + table);
  query.Open();
  return std::stoll(query.AsString(0));
}

} // namespace

int main(int argc, char** argv) try {
  const std::size_t count = argc > 1 ? std::stoull(argv[1]) : kDefaultRows;
  testsupport::MysqlSchema schema;
  auto connection = schema.Connect();
  for (const char* table : {"reference", "by_array", "by_loader"}) connection.ExecSQL(Table(table));
  const auto rows = MakeRows(count);
  testsupport::TempDir dir;
  const std::string file = dir.File("reference.tsv");
  WriteReferenceFile(file, rows);

  const double reference = Seconds([&] { ReferenceLoad(schema.Name(), file); });
  const double array = Seconds([&] { ArrayExecution(connection, rows); });
  const double loader = Seconds([&] { BulkLoader(connection, rows); });
  for (const char* table : {"reference", "by_array", "by_loader"})
    if (Count(connection, table) != static_cast<std::int64_t>(count))
      throw std::runtime_error(std::string("wrong row count in ") + table);

  auto rate = [&](double seconds) { return static_cast<double>(count) / seconds; };
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("rows: %zu\n", count);
  std::printf("reference LOAD DATA LOCAL INFILE: %10.0f rows/s (%.2f s)\n", rate(reference), reference);
  std::printf("array execution (1000 per batch): %10.0f rows/s (%.2f s)  ratio %.2f\n", rate(array), array,
              reference / array);
  std::printf("bulk loader (2000 per block):     %10.0f rows/s (%.2f s)  ratio %.2f\n", rate(loader), loader,
              reference / loader);
  std::printf("peak memory: %ld MiB\n", usage.ru_maxrss / 1024);
  return 0;
} catch (const std::exception& e) {
  std::cerr << "dac_write_bench: " << e.what() << "\n";
  return 1;
}
