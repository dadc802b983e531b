#pragma once

// What the benchmark programs share: the row mix they move, the LOAD DATA LOCAL INFILE
// reference, the row count that checks a run, timing, peak memory and the processes they start.

#include "platform/dac/Connection.h"
#include "platform/dac/Params.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testsupport {
struct MysqlServer;
} // namespace testsupport

namespace bench {

/// The columns of the mix, in order.
inline constexpr char kColumns[] = "id, amount, name, created, note";

/// One row of the mix: an integer, a decimal, a short text, a date-time and a long text with
/// some two-byte UTF-8 letters. The long text is a prefix of one shared pattern, so that a
/// million rows held in memory hold no copies of it.
struct Row {
  std::int64_t id = 0;
  std::string amount, name, created;
  std::size_t noteLength = 0;
};

/// Row n of the mix, counting from 1: its note has 50 to 549 characters.
Row MakeRow(std::int64_t n);
std::string_view Note(const Row& row);

/// Creates the SQLite table source and fills it with rows 1 to count of the mix.
void CreateSource(dac::Connection& sqlite, std::int64_t count);
/// Sets the parameters of row n at array element k.
using BindRow = std::function<void(dac::Params& params, std::int64_t n, std::size_t k)>;
/// Runs insertSql for rows first to first + count - 1 in one transaction, arraySize rows bound at a time.
void FillTable(dac::Connection& sqlite, const std::string& insertSql, std::int64_t first, std::int64_t count,
               const BindRow& bind, std::size_t arraySize = 1000);
/// A MySQL table for the mix, in utf8mb4 and InnoDB.
std::string CreateTargetSql(const std::string& table);
/// A single-row INSERT into table with one named parameter per column of the mix.
std::string InsertSql(const std::string& table);

/// A connected SQLite connection on a new database file at path.
dac::Connection CreateSqliteDatabase(const std::string& path);

/// The reference of the writes: the mariadb client loads the tab-separated file at path into
/// table of schema with LOAD DATA LOCAL INFILE, reading it as utf8mb4.
void LoadDataLocalInfile(const testsupport::MysqlServer& server, const std::string& schema, const std::string& path,
                         const std::string& table);

std::int64_t CountRows(dac::Connection& connection, const std::string& table);

/// Wall-clock seconds that work takes.
double Seconds(const std::function<void()>& work);

/// Rows fetched per round trip by the readers of the benchmarks and their references.
inline constexpr int kFetchRows = 500;
/// Rows per commit of the single-row reference, as the row-by-row strategy commits.
inline constexpr int kCommitEvery = 50;

/// The rows of sql on source as a tab-separated file at path, the input of the LOAD DATA reference.
void WriteReferenceFile(dac::Connection& source, const std::string& sql, const std::string& path);
/// The bare pipeline: read a row of sql, bind it to one prepared single-row INSERT into table,
/// commit every kCommitEvery rows.
void SingleRowReference(dac::Connection& source, const std::string& sql, dac::Connection& target,
                        const std::string& table);

/// The better of two timings of a reference and of an engine run, each called for one run that
/// gives its seconds, in the order reference, engine, engine, reference, so that load on the
/// machine at one moment does not decide a ratio.
std::pair<double, double> BestOfTwo(const std::function<double()>& reference, const std::function<double()>& engine);

/// The better of two timings of a reference and of an engine run, in the order reference,
/// engine, engine, reference; each run starts on an emptied table, so that load on the shared
/// server at one moment does not decide a ratio. The tables keep the rows of the last runs.
std::pair<double, double> BestOfPair(dac::Connection& target, const std::string& referenceTable,
                                     const std::function<void()>& reference, const std::string& engineTable,
                                     const std::function<void()>& engine);

/// What a process run by RunProcess used.
struct ProcessUse {
  /// Peak resident memory.
  long peakKiB = 0;
  /// Processor time, user and system together.
  double cpuSeconds = 0;
};

/// Runs argv (its first item found on PATH) with stdin from inputPath and stdout into outputPath;
/// throws unless it exits with 0.
ProcessUse RunProcess(const std::vector<std::string>& argv, const std::string& inputPath = "/dev/null",
                      const std::string& outputPath = "/dev/null");
/// Runs the statements of the file at scriptPath with the mariadb client on schema of server,
/// LOAD DATA LOCAL INFILE allowed.
void RunMariadbScript(const testsupport::MysqlServer& server, const std::string& schema, const std::string& scriptPath);

/// The command line's logon keys for the SQLite file and the schema on server.
std::vector<std::string> LogonArgs(const std::string& sqlite, const testsupport::MysqlServer& server,
                                   const std::string& schema);
/// A session file's text: a Table-to-Table task from table source into table dest, with the
/// lines of more added to its section.
std::string TableToTableSession(const std::string& source, const std::string& dest, const std::string& more = {});

/// The middle value; of an even count the mean of the two middle ones.
double Median(std::vector<double> values);

/// The peak resident memory of the process so far.
long PeakMemoryKiB();
/// The resident memory of the process now.
long CurrentMemoryKiB();
long PeakMemoryMiB();

/// "label  N rows/s (S s)", the label padded so that the figures of one program line up.
void PrintRate(std::string_view label, std::int64_t rows, double seconds);
/// PrintRate followed by the ratio of the reference's time to this one's: above 1 is faster.
void PrintRate(std::string_view label, std::int64_t rows, double seconds, double referenceSeconds);

} // namespace bench
