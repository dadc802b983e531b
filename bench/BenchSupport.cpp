/*
 * Supplies the shared pieces of the benchmarks. MakeRow derives every column of row n
 * arithmetically from n, so any program regenerates the same rows without storing them, and
 * CreateSource and FillTable bind those rows in arrays into a SQLite table. The reference paths
 * are a tab-separated file for the mariadb client and a row-at-a-time INSERT loop, both reading
 * that source. Seconds, BestOfTwo and BestOfPair time a reference against an engine in a fixed
 * interleaved order, and RunProcess forks and waits on child programs to report their resource
 * use.
 */
#include "BenchSupport.h"

#include "platform/dac/Query.h"
#include "platform/dac/Transaction.h"
#include "platform/rtl/Encoding.h"
#include "support/TestServices.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace bench {
namespace {

// The prefix requested for row n is kNoteBaseLength + n % kNoteLengths, so 50 to 549.
constexpr std::size_t kNoteBaseLength = 50;
constexpr std::int64_t kNoteLengths = 500;
// printf's %-*s pads shorter labels to this width but never cuts longer ones; those push the
// figures right.
constexpr int kLabelWidth = 42;

/// 300 times "Lorem ä ": 2400 characters, longer than the longest note.
const std::string& NotePattern() {
  // Built once on the first call, after which every Note view points into this one string for the
  // life of the program.
  static const std::string pattern = [] {
    std::string text;
    for (int i = 0; i < 300; ++i) text += "Lorem \xC3\xA4 ";
    return text;
  }();
  return pattern;
}

void PrintRateFigures(std::string_view label, std::int64_t rows, double seconds) {
  const std::string labelColon = std::string(label) + ":";
  // Rate is rows divided by seconds with no decimals: 1,000,000 rows in 4.00 s prints 250000. No
  // newline here, so each PrintRate overload appends its own ending.
  std::printf("%-*s %9.0f rows/s (%.2f s)", kLabelWidth, labelColon.c_str(), static_cast<double>(rows) / seconds,
              seconds);
}

} // namespace

Row MakeRow(std::int64_t n) {
  Row row;
  row.id = n;
  char buffer[64];
  // For n = 12345 the whole part is (12345 * 7919) % 10000 = 55 and the fraction 12345 % 10000 =
  // 2345, zero-padded to four digits, giving "55.2345".
  std::snprintf(buffer, sizeof buffer, "%lld.%04lld", static_cast<long long>((n * 7919) % 10000),
                static_cast<long long>(n % 10000));
  row.amount = buffer;
  row.name = "customer " + std::to_string(n % 50000);
  // The day is capped at 28 so every month gives a valid date; n = 12345 gives "2024-10-26
  // 09:45:25", the seconds being (12345 / 60) % 60 = 25.
  std::snprintf(buffer, sizeof buffer, "2024-%02lld-%02lld %02lld:%02lld:%02lld", static_cast<long long>(n % 12 + 1),
                static_cast<long long>(n % 28 + 1), static_cast<long long>(n % 24), static_cast<long long>(n % 60),
                static_cast<long long>((n / 60) % 60));
  row.created = buffer;
  // Only a length is kept, not text: n = 12345 asks for a 395-character prefix, and the returned
  // byte count is what Note cuts with.
  row.noteLength = rtl::Utf8PrefixBytes(NotePattern(), kNoteBaseLength + static_cast<std::size_t>(n % kNoteLengths));
  return row;
}

std::string_view Note(const Row& row) { return std::string_view(NotePattern()).substr(0, row.noteLength); }

void CreateSource(dac::Connection& sqlite, std::int64_t count) {
  sqlite.ExecSQL("create table source (id integer primary key, amount numeric, name varchar(100), "
                 "created datetime, note text)");
  FillTable(sqlite, InsertSql("source"), 1, count, [](dac::Params& params, std::int64_t n, std::size_t k) {
    const Row row = MakeRow(n);
    params[0].SetInt64(row.id, k);
    params[1].SetString(row.amount, k);
    params[2].SetString(row.name, k);
    params[3].SetString(row.created, k);
    params[4].SetString(Note(row), k);
  });
}

void FillTable(dac::Connection& sqlite, const std::string& insertSql, std::int64_t first, std::int64_t count,
               const BindRow& bind, std::size_t arraySize) {
  dac::Transaction transaction(sqlite);
  dac::Query insert(sqlite);
  insert.SetSQL(insertSql);
  insert.SetArraySize(arraySize);
  auto& params = insert.GetParams();
  // k is the array element the next row goes to; with count 2500 and arraySize 1000, arrays run
  // after the 1000th and 2000th rows and the final call sends the last 500.
  std::size_t k = 0;
  for (std::int64_t n = first; n < first + count; ++n) {
    bind(params, n, k);
    if (++k == arraySize) {
      insert.ExecuteArray(k);
      k = 0;
    }
  }
  // Sends the rest of a partly filled array; when count is a multiple of arraySize, or zero, it is
  // reached with k equal to 0.
  insert.ExecuteArray(k);
  transaction.Commit();
}

std::string CreateTargetSql(const std::string& table) {
  return "create table " + table +
         " (id bigint primary key, amount decimal(18,4), name varchar(100), created datetime, note longtext)"
         " character set utf8mb4 engine=InnoDB";
}

std::string InsertSql(const std::string& table) {
  return "insert into " + table + " (" + kColumns + ") values (:id, :amount, :name, :created, :note)";
}

dac::Connection CreateSqliteDatabase(const std::string& path) {
  dac::Connection connection("SQLite");
  connection.SetDatabase(path);
  connection.SetSpecificOption("ForceCreateDatabase", "True");
  connection.Connect();
  return connection;
}

void LoadDataLocalInfile(const testsupport::MysqlServer& server, const std::string& schema, const std::string& path,
                         const std::string& table) {
  // The password travels in MYSQL_PWD rather than on the command line; setenv overwrites it, and
  // it stays set for every child started later.
  setenv("MYSQL_PWD", server.password.c_str(), 1);
  const std::string command = "mariadb --no-defaults --local-infile=1 --protocol=tcp -h" + server.host + " -P" +
                              std::to_string(server.port) + " -u" + server.user + " " + schema +
                              " -e \"LOAD DATA LOCAL INFILE '" + path + "' INTO TABLE " + table +
                              " CHARACTER SET utf8mb4 (" + kColumns + ")\"";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("the reference LOAD DATA failed");
}

std::int64_t CountRows(dac::Connection& connection, const std::string& table) {
  dac::Query query(connection);
  query.SetSQL("select count(*) from " + table);
  query.Open();
  return std::stoll(query.AsString(0));
}

void WriteReferenceFile(dac::Connection& source, const std::string& sql, const std::string& path) {
  // Binary mode keeps '\n' as the only line ending; tabs between fields and newlines between rows
  // are the terminators LOAD DATA uses by default.
  std::ofstream out(path, std::ios::binary);
  dac::Query query(source);
  query.SetFetchRows(kFetchRows);
  query.SetSQL(sql);
  query.Open();
  for (; !query.Eof(); query.Next()) {
    for (std::size_t f = 0; f < query.Fields().size(); ++f) out << (f ? "\t" : "") << query.Value(f);
    out << '\n';
  }
}

void SingleRowReference(dac::Connection& source, const std::string& sql, dac::Connection& target,
                        const std::string& table) {
  dac::Query read(source);
  read.SetFetchRows(kFetchRows);
  read.SetSQL(sql);
  read.Open();
  dac::Query insert(target);
  insert.SetSQL(InsertSql(table));
  insert.Prepare();
  auto& params = insert.GetParams();
  target.StartTransaction();
  long long rows = 0;
  for (; !read.Eof(); read.Next()) {
    params[0].SetInt64(std::stoll(read.AsString(0)));
    for (std::size_t f = 1; f < 5; ++f) params[f].SetString(read.AsString(f));
    insert.Execute();
    // With 120 rows commits come after rows 50 and 100, each followed at once by a new
    // transaction, and the final Commit takes the last 20.
    if (++rows % kCommitEvery == 0) {
      target.Commit();
      target.StartTransaction();
    }
  }
  target.Commit();
}

std::pair<double, double> BestOfPair(dac::Connection& target, const std::string& referenceTable,
                                     const std::function<void()>& reference, const std::string& engineTable,
                                     const std::function<void()>& engine) {
  // The table is emptied before the timer starts, so the truncate is not counted in the seconds.
  const auto timed = [&](const std::string& table, const std::function<void()>& work) {
    target.ExecSQL("truncate table " + table);
    return Seconds(work);
  };
  return BestOfTwo([&] { return timed(referenceTable, reference); }, [&] { return timed(engineTable, engine); });
}

std::pair<double, double> BestOfTwo(const std::function<double()>& reference, const std::function<double()>& engine) {
  // Separate statements fix the call order; as arguments of a single call the four runs could be
  // evaluated in any order.
  const double reference1 = reference();
  const double engine1 = engine();
  const double engine2 = engine();
  const double reference2 = reference();
  // Reference times 3.1 and 2.9 with engine times 2.0 and 2.2 return {2.9, 2.0}.
  return {std::min(reference1, reference2), std::min(engine1, engine2)};
}

double Seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

ProcessUse RunProcess(const std::vector<std::string>& argv, const std::string& inputPath,
                      const std::string& outputPath) {
  // execvp needs non-const char pointers, so argv is copied and the null-terminated pointer array
  // is built before fork, leaving the child nothing to allocate.
  std::vector<std::string> args = argv;
  std::vector<char*> pointers;
  for (std::string& arg : args) pointers.push_back(arg.data());
  pointers.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int input = open(inputPath.c_str(), O_RDONLY);
    const int output = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Exit 126 marks a failed open or redirect and 127 a failed exec; either way the parent sees a
    // non-zero status and throws.
    if (input < 0 || output < 0 || dup2(input, 0) < 0 || dup2(output, 1) < 0) _exit(126);
    execvp(pointers[0], pointers.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  // wait4 collects this child's resource use; a different pid, death by signal or a non-zero exit
  // all throw.
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("the run of " + argv[0] + " failed");
  // tv_sec 2 with tv_usec 500000 gives 2.5 seconds; ru_maxrss on Linux is in kilobytes.
  const auto seconds = [](const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; };
  return {usage.ru_maxrss, seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

void RunMariadbScript(const testsupport::MysqlServer& server, const std::string& schema, const std::string& scriptPath) {
  setenv("MYSQL_PWD", server.password.c_str(), 1);
  RunProcess({"mariadb", "--no-defaults", "--local-infile=1", "--protocol=tcp", "-h" + server.host,
              "-P" + std::to_string(server.port), "-u" + server.user, schema},
             scriptPath);
}

std::vector<std::string> LogonArgs(const std::string& sqlite, const testsupport::MysqlServer& server,
                                   const std::string& schema) {
  return {
      "sqlite_database=" + sqlite,     "mysql_server=" + server.host,       "mysql_port=" + std::to_string(server.port),
      "mysql_username=" + server.user, "mysql_password=" + server.password, "mysql_database=" + schema};
}

std::string TableToTableSession(const std::string& source, const std::string& dest, const std::string& more) {
  return "[Load]\nConvertType=TableToTable\nSourceType=Table\nDestType=Table\nSourceTable=" + source +
         "\nDestTable=" + dest + "\n" + more;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  // {4, 1, 3, 2} sorts to a middle pair of 2 and 3, giving 2.5; {5, 1, 3} gives 3.
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

long PeakMemoryKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

long PeakMemoryMiB() { return PeakMemoryKiB() / 1024; }

long CurrentMemoryKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

void PrintRate(std::string_view label, std::int64_t rows, double seconds) {
  PrintRateFigures(label, rows, seconds);
  std::printf("\n");
}

void PrintRate(std::string_view label, std::int64_t rows, double seconds, double referenceSeconds) {
  PrintRateFigures(label, rows, seconds);
  // Reference 6 s against 4 s here prints "ratio 1.50".
  std::printf("  ratio %.2f\n", referenceSeconds / seconds);
}

} // namespace bench
