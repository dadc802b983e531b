// The whole program at its headline job: the built lithomere, started as a process with a
// session file and logon keys, copies a SQLite table of N rows (default 1,000,000; the mix of
// integer, decimal, text, date-time and long-text columns) into the private MariaDB with the
// batch strategy. Measured, each pair as reference, program, program, reference on emptied
// tables, the better time of each counting:
// - against LOAD DATA LOCAL INFILE of the same rows by the mariadb client (the file written
//   beforehand, not timed);
// - against the pipeline a user would otherwise run by hand: the sqlite3 shell exporting the
//   table as tab-separated text into a file, then that LOAD DATA, timed together.
// Also prints the program's peak resident memory for 100,000 rows and for N rows.
//
// Usage: cli_bench [rows]

#include "BenchSupport.h"
#include "support/MysqlSchema.h"
#include "support/TempDir.h"
#include "support/TestServices.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr long long kDefaultRows = 1'000'000;
constexpr long long kMemoryProbeRows = 100'000;
constexpr const char* kSourceSql = "select id, amount, name, created, note from source";

/// Runs the program with args, output discarded; returns its peak resident memory in KiB.
long RunProgram(const std::vector<std::string>& args) {
  std::vector<std::string> argv{LITHOMERE_EXE};
  argv.insert(argv.end(), args.begin(), args.end());
  return bench::RunProcess(argv).peakKiB;
}

/// A Table-to-Table task from the source table into table.
std::string WriteSession(const std::string& path, const std::string& table) {
  std::ofstream(path) << bench::TableToTableSession("source", table);
  return path;
}

std::vector<std::string> With(std::vector<std::string> args, const std::string& more) {
  args.push_back(more);
  return args;
}

} // namespace

int main(int argc, char** argv) {
  try {
    const long long rows = argc > 1 ? std::stoll(argv[1]) : kDefaultRows;
    testsupport::TempDir dir;
    testsupport::MysqlSchema schema;
    const testsupport::MysqlServer server = testsupport::MysqlUser();
    dac::Connection target = schema.Connect();
    for (const char* table : {"by_program", "by_load", "by_hand"}) target.ExecSQL(bench::CreateTargetSql(table));

    const std::string small = dir.File("small.db");
    const std::string large = dir.File("large.db");
    {
      dac::Connection source = bench::CreateSqliteDatabase(small);
      bench::CreateSource(source, kMemoryProbeRows);
    }
    dac::Connection source = bench::CreateSqliteDatabase(large);
    bench::CreateSource(source, rows);
    const std::string loadFile = dir.File("rows.tsv");
    bench::WriteReferenceFile(source, kSourceSql, loadFile);
    const std::string session = WriteSession(dir.File("copy.uld"), "by_program");

    // Memory: the program alone, on 100,000 rows and then on all of them.
    target.ExecSQL("truncate table by_program");
    const long smallKiB = RunProgram(With(bench::LogonArgs(small, server, schema.Name()), "session=" + session));
    target.ExecSQL("truncate table by_program");
    const long largeKiB = RunProgram(With(bench::LogonArgs(large, server, schema.Name()), "session=" + session));
    if (bench::CountRows(target, "by_program") != rows) throw std::runtime_error("the program lost rows");

    const auto program = [&] { RunProgram(With(bench::LogonArgs(large, server, schema.Name()), "session=" + session)); };
    const auto [loadSeconds, programSeconds] = bench::BestOfPair(
        target, "by_load", [&] { bench::LoadDataLocalInfile(server, schema.Name(), loadFile, "by_load"); },
        "by_program", program);
    const std::string handFile = dir.File("hand.tsv");
    const auto byHand = [&] {
      const std::string exportCommand = "sqlite3 -batch -noheader -separator \"$(printf '\\t')\" '" + large + "' '" +
                                        kSourceSql + "' > '" + handFile + "'";
      if (std::system(exportCommand.c_str()) != 0) throw std::runtime_error("the sqlite3 export failed");
      bench::LoadDataLocalInfile(server, schema.Name(), handFile, "by_hand");
    };
    const auto [handSeconds, programSeconds2] = bench::BestOfPair(target, "by_hand", byHand, "by_program", program);
    if (bench::CountRows(target, "by_hand") != rows || bench::CountRows(target, "by_load") != rows)
      throw std::runtime_error("a reference lost rows");

    bench::PrintRate("LOAD DATA LOCAL INFILE", rows, loadSeconds);
    bench::PrintRate("lithomere vs LOAD DATA", rows, programSeconds, loadSeconds);
    bench::PrintRate("sqlite3 export + LOAD DATA", rows, handSeconds);
    bench::PrintRate("lithomere vs by hand", rows, programSeconds2, handSeconds);
    std::cout << "peak memory of lithomere: " << smallKiB / 1024 << " MiB for " << kMemoryProbeRows << " rows, "
              << largeKiB / 1024 << " MiB for " << rows << " rows\n";
  } catch (const std::exception& e) {
    std::cerr << "cli_bench: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
