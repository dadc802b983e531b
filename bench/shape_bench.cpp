// The built lithomere as a whole process on one shape of table, against the mariadb client's
// LOAD DATA LOCAL INFILE of a ready CSV file of the same rows and against the pipeline a user
// would run by hand (the sqlite3 shell's CSV export into a file, then that LOAD DATA; binary
// columns go as hexadecimal text through unhex). Each round runs the three on a cleared target,
// in turn forwards and backwards; the medians count. With --relay-ms the program and both
// references reach the server through a relay on 127.0.0.1 that adds that many milliseconds per
// round trip; the target is prepared and checked directly.
//
// Shapes: narrow (the narrow 8-column mix), binary (the same with a 20-byte binary column), wide
// (300 columns), blob (one binary large object per row, --blob-bytes each), tables (--tables
// tables of --rows rows "To Be Created" by one table-set task into a schema that already holds
// --schema-tables tables), update and upsert (the narrow mix over stale rows: every row, or
// every other row, is there; timed against the references' append into an empty table).
//
// Prints one Markdown table row: shape, size, network, median seconds of LOAD DATA, of the hand
// pipeline and of lithomere, the throughput ratios lithomere/LOAD DATA and lithomere/hand (above
// 1: lithomere is faster), the median processor time of lithomere's runs (user and system), and
// its peak resident memory over its runs. Each run's time goes to stderr.
//
// Usage: shape_bench --shape NAME [--rows N] [--rounds N] [--relay-ms N] [--tables N]
//                    [--schema-tables N] [--blob-bytes N] [--program-only]

#include "BenchSupport.h"
#include "TableShapes.h"
#include "platform/dac/Query.h"
#include "support/MysqlSchema.h"
#include "support/TcpRelay.h"
#include "support/TempDir.h"
#include "support/TestServices.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kBinaryBytes = 20;
constexpr int kWideColumns = 300;

struct Options {
  std::string shape = "narrow";
  /// Rows per table; without --rows, a size that fits the shape (a tables or blob run at a
  /// million rows per table would fill the disk).
  std::int64_t rows = 0;
  int rounds = 3;
  int relayMs = 0;
  int tables = 1000;
  int schemaTables = 3000;
  std::size_t blobBytes = 2 * 1024 * 1024;
  bool programOnly = false;
};

Options Parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (name == "--program-only") {
      options.programOnly = true;
      continue;
    }
    if (i + 1 >= argc) throw std::runtime_error("no value after " + name);
    const std::string value = argv[++i];
    if (name == "--shape") options.shape = value;
    else if (name == "--rows") options.rows = std::stoll(value);
    else if (name == "--rounds") options.rounds = std::stoi(value);
    else if (name == "--relay-ms") options.relayMs = std::stoi(value);
    else if (name == "--tables") options.tables = std::stoi(value);
    else if (name == "--schema-tables") options.schemaTables = std::stoi(value);
    else if (name == "--blob-bytes") options.blobBytes = std::stoull(value);
    else throw std::runtime_error("unknown option " + name);
  }
  if (options.rows <= 0) options.rows = options.shape == "tables" || options.shape == "blob" ? 100 : 1'000'000;
  return options;
}

std::string WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

std::string Numbered(const char* prefix, int n) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%s%04d", prefix, n);
  return buffer;
}

std::int64_t Count(dac::Connection& connection, const std::string& sql) {
  dac::Query query(connection);
  query.SetSQL(sql);
  query.Open();
  return std::stoll(query.AsString(0));
}

/// What one shape measures: its SQLite file, the program's session, the references' scripts
/// (the ready file's load, the hand pipeline's export and load) and what comes before and after
/// each run.
struct Case {
  std::string size;
  std::int64_t rows = 0;
  std::string sqlite, session, readyLoad, handExport, handLoad;
  std::function<void()> clear, prepareProgram, check;
};

class ShapeBench {
public:
  explicit ShapeBench(Options options) : options_(std::move(options)), target_(schema_.Connect()) {}

  void Run();

private:
  Case SingleTableCase(const bench::TableShape& shape, const std::string& size, const std::string& sessionLines,
                       const std::string& staleWhere);
  Case TablesCase();
  /// Runs the sqlite3 shell, in CSV mode, on the script at script.
  void Export(const std::string& sqlite, const std::string& script) const {
    bench::RunProcess({"sqlite3", "-batch", "-csv", sqlite}, script);
  }
  void Script(const std::string& path) const { bench::RunMariadbScript(server_, schema_.Name(), path); }
  void Require(bool ok, const std::string& what) const {
    if (!ok) throw std::runtime_error(what);
  }
  /// The target holds the rows, the same as after the first run; stale rows would differ.
  void CheckTarget();

  Options options_;
  testsupport::TempDir dir_;
  testsupport::MysqlSchema schema_;
  const testsupport::MysqlServer server_ = testsupport::MysqlUser();
  dac::Connection target_;
  std::optional<std::string> firstChecksum_;
};

void ShapeBench::CheckTarget() {
  Require(bench::CountRows(target_, "target") == options_.rows, "a run lost rows");
  dac::Query query(target_);
  query.SetSQL("checksum table target");
  query.Open();
  const std::string checksum = query.AsString(1);
  if (!firstChecksum_) firstChecksum_ = checksum;
  Require(checksum == *firstChecksum_, "a run wrote other rows than the first run");
}

Case ShapeBench::SingleTableCase(const bench::TableShape& shape, const std::string& size,
                                 const std::string& sessionLines, const std::string& staleWhere) {
  Case c;
  c.size = size;
  c.rows = options_.rows;
  c.sqlite = dir_.File("source.db");
  dac::Connection sqlite = bench::CreateSqliteDatabase(c.sqlite);
  bench::CreateSqliteTable(sqlite, shape, "source", 1, options_.rows);
  target_.ExecSQL(bench::CreateMysqlTableSql(shape, "target"));
  if (!options_.programOnly)
    Export(c.sqlite, WriteFile(dir_.File("ready.txt"), bench::ExportLines(shape, "source", dir_.File("ready.csv"))));
  c.readyLoad = WriteFile(dir_.File("ready.sql"), bench::LoadDataSql(shape, dir_.File("ready.csv"), "target"));
  c.handExport = WriteFile(dir_.File("hand.txt"), bench::ExportLines(shape, "source", dir_.File("hand.csv")));
  c.handLoad = WriteFile(dir_.File("hand.sql"), bench::LoadDataSql(shape, dir_.File("hand.csv"), "target"));
  c.session = WriteFile(dir_.File("copy.uld"), bench::TableToTableSession("source", "target", "DestSchema=" + schema_.Name() + "\n" + sessionLines));
  c.clear = [this] { target_.ExecSQL("truncate table target"); };
  c.prepareProgram = c.clear;
  c.check = [this] { CheckTarget(); };
  if (staleWhere.empty()) return c;

  // The rows the program updates: the same keys with another name.
  sqlite.ExecSQL("create table stale as select id, amount, 'old ' || name as name, created, note, quantity, ratio, "
                 "day from source where " + staleWhere);
  Export(c.sqlite, WriteFile(dir_.File("stale.txt"), bench::ExportLines(shape, "stale", dir_.File("stale.csv"))));
  const std::string staleLoad =
      WriteFile(dir_.File("stale.sql"), bench::LoadDataSql(shape, dir_.File("stale.csv"), "target"));
  c.prepareProgram = [this, staleLoad] {
    target_.ExecSQL("truncate table target");
    bench::RunMariadbScript(server_, schema_.Name(), staleLoad);
  };
  return c;
}

Case ShapeBench::TablesCase() {
  const bench::TableShape shape = bench::NarrowShape();
  Case c;
  c.size = std::to_string(options_.tables) + " tables x " + std::to_string(options_.rows) + " rows, " +
           std::to_string(options_.schemaTables) + " in the schema";
  c.rows = options_.tables * options_.rows;
  c.sqlite = dir_.File("source.db");
  dac::Connection sqlite = bench::CreateSqliteDatabase(c.sqlite);
  std::string fillers, ready, readyLoad, handExport, handLoad, drop, selected, maps;
  for (int t = 1; t <= options_.schemaTables; ++t) fillers += "create table " + Numbered("f", t) + " (id int primary key);\n";
  for (int t = 1; t <= options_.tables; ++t) {
    const std::string table = Numbered("t", t);
    bench::CreateSqliteTable(sqlite, shape, table, (t - 1) * options_.rows + 1, options_.rows);
    ready += bench::ExportLines(shape, table, dir_.File(table + "-ready.csv"));
    readyLoad += bench::CreateMysqlTableSql(shape, table) + ";\n" +
                 bench::LoadDataSql(shape, dir_.File(table + "-ready.csv"), table);
    handExport += bench::ExportLines(shape, table, dir_.File(table + "-hand.csv"));
    handLoad += bench::CreateMysqlTableSql(shape, table) + ";\n" +
                bench::LoadDataSql(shape, dir_.File(table + "-hand.csv"), table);
    drop += (t > 1 ? ", " : "drop table if exists ") + table;
    selected += (t > 1 ? "," : "") + table;
    maps += (t > 1 ? "|-1;" : "-1;") + table + ";To Be Created";
  }
  Script(WriteFile(dir_.File("fillers.sql"), fillers));
  Export(c.sqlite, WriteFile(dir_.File("ready.txt"), ready));
  c.readyLoad = WriteFile(dir_.File("ready.sql"), readyLoad);
  c.handExport = WriteFile(dir_.File("hand.txt"), handExport);
  c.handLoad = WriteFile(dir_.File("hand.sql"), handLoad);
  c.session = WriteFile(dir_.File("copy.ula"), "[Load]\nConvertType=TableSetToTableSet\nSourceType=TableSet\n"
                                               "DestType=TableSet\nSelectedItems=" + selected + "\nTableMaps=" + maps +
                                               "\nDestSchema=" + schema_.Name() + "\nLoadType=Append\n");
  const std::string dropScript = WriteFile(dir_.File("drop.sql"), drop + ";\n");
  c.clear = [this, dropScript] { Script(dropScript); };
  c.prepareProgram = c.clear;
  const std::string last = Numbered("t", options_.tables);
  c.check = [this, last] {
    Require(Count(target_, "select count(*) from information_schema.TABLES where TABLE_SCHEMA = database() and "
                           "TABLE_NAME like 't%'") == options_.tables,
            "a run missed tables");
    Require(bench::CountRows(target_, last) == options_.rows, "a run lost rows");
  };
  return c;
}

void ShapeBench::Run() {
  const std::string rows = std::to_string(options_.rows) + " rows";
  const std::string& shape = options_.shape;
  Case c;
  if (shape == "narrow") c = SingleTableCase(bench::NarrowShape(), rows, {}, {});
  else if (shape == "binary") c = SingleTableCase(bench::NarrowShape(kBinaryBytes), rows, {}, {});
  else if (shape == "wide")
    c = SingleTableCase(bench::WideShape(kWideColumns), rows + " x " + std::to_string(kWideColumns) + " columns", {}, {});
  else if (shape == "blob")
    c = SingleTableCase(bench::BlobShape(options_.blobBytes),
                        rows + " x " + std::to_string(options_.blobBytes / 1024) + " KiB", {}, {});
  else if (shape == "tables") c = TablesCase();
  else if (shape == "update") c = SingleTableCase(bench::NarrowShape(), rows, "LoadType=2\nUpdateKey=id\n", "1");
  else if (shape == "upsert") c = SingleTableCase(bench::NarrowShape(), rows, "LoadType=3\nUpdateKey=id\n", "id % 2 = 1");
  else throw std::runtime_error("unknown shape " + shape);

  std::optional<testsupport::TcpRelay> relay;
  testsupport::MysqlServer routed = server_;
  if (options_.relayMs > 0) {
    relay.emplace(server_.host, server_.port, std::chrono::milliseconds(options_.relayMs));
    routed.host = "127.0.0.1";
    routed.port = relay->Port();
  }
  std::vector<std::string> program{LITHOMERE_EXE};
  for (const std::string& arg : bench::LogonArgs(c.sqlite, routed, schema_.Name())) program.push_back(arg);
  program.push_back("session=" + c.session);

  const char* const names[] = {"LOAD DATA", "by hand", "lithomere"};
  std::vector<double> seconds[3];
  std::vector<double> programCpu;
  long peakKiB = 0;
  const std::function<void()> runs[] = {
      [&] { bench::RunMariadbScript(routed, schema_.Name(), c.readyLoad); },
      [&] {
        Export(c.sqlite, c.handExport);
        bench::RunMariadbScript(routed, schema_.Name(), c.handLoad);
      },
      [&] {
        const bench::ProcessUse use = bench::RunProcess(program);
        peakKiB = std::max(peakKiB, use.peakKiB);
        programCpu.push_back(use.cpuSeconds);
      }};
  for (int round = 0; round < options_.rounds; ++round) {
    for (int step = 0; step < 3; ++step) {
      const int method = round % 2 == 0 ? step : 2 - step;
      if (options_.programOnly && method != 2) continue;
      (method == 2 ? c.prepareProgram : c.clear)();
      seconds[method].push_back(bench::Seconds(runs[method]));
      c.check();
      std::cerr << shape << " round " << round + 1 << ": " << names[method] << " " << seconds[method].back() << " s\n";
    }
  }

  const auto median = [](const std::vector<double>& values) {
    char text[32];
    if (values.empty()) return std::string("-");
    std::snprintf(text, sizeof text, "%.2f", bench::Median(values));
    return std::string(text);
  };
  const auto figure = [&](int method) { return median(seconds[method]); };
  const auto ratio = [&](int reference) {
    char text[32];
    if (seconds[reference].empty()) return std::string("-");
    std::snprintf(text, sizeof text, "%.3g", bench::Median(seconds[reference]) / bench::Median(seconds[2]));
    return std::string(text);
  };
  const std::string network = relay ? "relay +" + std::to_string(options_.relayMs) + " ms" : "loopback";
  std::cout << "| " << shape << " | " << c.size << " | " << network << " | " << figure(0) << " | " << figure(1) << " | "
            << figure(2) << " | " << ratio(0) << " | " << ratio(1) << " | " << median(programCpu) << " | "
            << peakKiB / 1024 << " |" << std::endl;
}

} // namespace

int main(int argc, char** argv) {
  try {
    ShapeBench(Parse(argc, argv)).Run();
  } catch (const std::exception& e) {
    std::cerr << "shape_bench: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
