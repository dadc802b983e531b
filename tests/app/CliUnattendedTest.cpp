#include "CliFixture.h"
#include "TaskWriter.h"
#include "convert/dest/DestSetOptions.h"
#include "convert/dest/TableDestOptions.h"
#include "convert/source/SourceSetOptions.h"
#include "convert/source/TableSourceOptions.h"
#include "convert/task/ConvertSession.h"
#include "platform/dac/Query.h"
#include "support/SqliteFile.h"
#include "support/TableCopyTask.h"
#include "support/KeyFingerprint.h"
#include "support/TcpRelay.h"
#include "support/TestServices.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <regex>
#include <thread>
#include <vector>

// Runs nobody watches: a target that stops answering, stop signals, scripts and files that cannot
// run. Each must end, with an exit code and a log that says what the target holds.

namespace clitest {
namespace {

using testing::HasSubstr;
using testing::Not;
using Clock = std::chrono::steady_clock;

/// The counts a lost connection's message gives: "W written, R rejected, D in doubt".
struct LostCounts {
  long long written = -1;
  long long rejected = -1;
  long long inDoubt = -1;
};

/// Whether the process has not ended yet; a process that ended stays to be waited for.
bool Running(pid_t pid) {
  siginfo_t info{};
  return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

LostCounts CountsInLog(const std::string& log) {
  static const std::regex counts(R"((\d+) written, (\d+) rejected, (\d+) in doubt)");
  std::smatch found;
  if (!std::regex_search(log, found, counts)) return {};
  return {std::stoll(found[1]), std::stoll(found[2]), std::stoll(found[3])};
}

/// The N of the log's "Total Convert Records: N", or -1.
long long TotalRecords(const std::string& log) {
  static const std::regex total(R"(Total Convert Records: (\d+))");
  std::smatch found;
  return std::regex_search(log, found, total) ? std::stoll(found[1]) : -1;
}

class CliUnattendedTest : public CliTest {
protected:
  /// src holds rows rows of an id and a text; copied into dst with a blob column (batches that
  /// carry binary values, NULL here) or without one.
  void MakeSource(int rows) const {
    dac::Connection source = dbtest::ConnectSqliteFile(dir_, "source.db");
    source.ExecSQL("create table src (id integer, txt text)");
    source.ExecSQL("with recursive n(x) as (select 1 union all select x + 1 from n where x < " + std::to_string(rows) +
                   ") insert into src select x, printf('row %08d of the copy, long enough to fill packets', x) from n");
  }
  void CreateTarget(bool binary) const {
    schema_.Connect().ExecSQL(std::string("create table dst (id bigint, txt text") +
                              (binary ? ", blb longblob)" : ")"));
  }
  /// The copy's session, its target reached through ssh when given.
  std::string SaveSession(const testsupport::MysqlServer& server,
                          const std::optional<testsupport::SshServer>& ssh = std::nullopt) const {
    TaskWriter writer(File("source.db"), {server, schema_.Name(), std::nullopt});
    auto session = writer.NewSession("TableToTable");
    testsupport::SetTableCopy(*session, "src", "dst");
    const std::string file = File("copy.uld");
    writer.Save(*session, file);
    if (ssh) WriteLogonSections(file, File("source.db"), {server, schema_.Name(), ssh});
    return file;
  }
  /// Lets the program know the test sshd's key when it is reached at port of 127.0.0.1.
  void KnowSshKeyAt(int port) const {
    std::filesystem::create_directories(AppFolder());
    std::ofstream(AppFolder() + "known_hosts")
        << "[127.0.0.1]:" << port << " "
        << testsupport::KeyOfKeyFile(testsupport::ServiceValue("LITHOMERE_SSH_HOST_KEY")) << "\n";
  }
  void SetNetworkTimeout(int seconds) const {
    std::filesystem::create_directories(AppFolder());
    std::ofstream(AppFolder() + "conf.ini") << "[App]\nNetworkTimeout=" << seconds << "\n";
  }
  long long TargetCount() const {
    dac::Connection check = schema_.Connect();
    dac::Query query(check);
    query.SetSQL("select count(*) from dst");
    query.Open();
    return std::stoll(query.AsString(0));
  }
};

// --- A target that stops answering ---------------------------------------------------------

struct StallCase {
  bool binary;
  unsigned seed;
  /// The target is reached through the SSH tunnel, and its SSH traffic stalls.
  bool tunnel = false;
};

std::string StallName(const testing::TestParamInfo<StallCase>& info) {
  return std::string(info.param.tunnel ? "Tunnel" : "") + (info.param.binary ? "BinaryBatch" : "Batch") + "Seed" +
         std::to_string(info.param.seed);
}

class CliStallTest : public CliUnattendedTest, public testing::WithParamInterface<StallCase> {};

TEST_P(CliStallTest, ARunWhoseTargetStopsAnsweringEndsAndItsLogMatchesTheTable) {
  MakeSource(20000);
  CreateTarget(GetParam().binary);
  SetNetworkTimeout(5);
  const bool tunnel = GetParam().tunnel;
  const testsupport::SshServer ssh = testsupport::Ssh();
  testsupport::TcpRelay relay(tunnel ? ssh.host : testsupport::MysqlUser().host,
                              tunnel ? ssh.port : testsupport::MysqlUser().port);
  std::string session;
  if (tunnel) {
    testsupport::SshServer throughRelay = ssh;
    throughRelay.host = "127.0.0.1";
    throughRelay.port = relay.Port();
    KnowSshKeyAt(relay.Port());
    session = SaveSession(testsupport::MysqlUser(), throughRelay);
  } else {
    testsupport::MysqlServer throughRelay = testsupport::MysqlUser();
    throughRelay.host = "127.0.0.1";
    throughRelay.port = relay.Port();
    session = SaveSession(throughRelay);
  }
  std::mt19937 random(GetParam().seed);
  relay.SwallowAfter(std::uniform_int_distribution<std::uint64_t>(20'000, 800'000)(random));

  CliProcess process({"session=" + session, "logfile=" + LogFile()}, Options());
  while (!relay.Swallowing() && Running(process.Pid())) usleep(10000);
  const auto stalled = Clock::now();
  const CliResult result = process.Wait();
  std::cout << "Ended " << std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - stalled).count()
            << " ms after the stall\n";

  const std::string log = FileText(LogFile());
  ASSERT_TRUE(relay.Swallowing()) << "the copy ended before the relay stalled: " << log;
  EXPECT_NE(result.exitCode, 0) << log;
  // Through the tunnel the program's connection goes to the tunnel's own local port.
  EXPECT_THAT(log, testing::ContainsRegex("The MySQL server at 127\\.0\\.0\\.1:" +
                                          (tunnel ? std::string("[0-9]+") : std::to_string(relay.Port())) +
                                          " stopped answering"));
  EXPECT_THAT(log, HasSubstr("Convert Failed"));
  const LostCounts counts = CountsInLog(log);
  ASSERT_GE(counts.written, 0) << log;
  EXPECT_EQ(TotalRecords(log), counts.written) << log;
  const long long stored = TargetCount();
  EXPECT_GE(stored, counts.written) << log;
  EXPECT_LE(stored, counts.written + counts.inDoubt) << log;
  // Each row in flight is counted once, and the rejected ones are in the file the log names.
  EXPECT_THAT(log, Not(HasSubstr("not written")));
  if (counts.rejected > 0) {
    const std::string badFile = AppFolder() + "src_bad.csv";
    EXPECT_THAT(log, HasSubstr("The rejected rows are in " + badFile + "."));
    const std::string bad = FileText(badFile);
    EXPECT_EQ(std::count(bad.begin(), bad.end(), '\n') - 1, counts.rejected);
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, CliStallTest,
                         testing::Values(StallCase{false, 1}, StallCase{false, 2}, StallCase{false, 3},
                                         StallCase{false, 4}, StallCase{false, 5}, StallCase{true, 1},
                                         StallCase{true, 2}, StallCase{true, 3}, StallCase{true, 4},
                                         StallCase{true, 5}, StallCase{false, 1, true}, StallCase{true, 2, true}),
                         StallName);

// --- Stop signals ------------------------------------------------------------------------------

/// The N of the log's "Total Rows In Doubt: N", 0 without one.
long long TotalInDoubt(const std::string& log) {
  static const std::regex total(R"(Total Rows In Doubt: (\d+))");
  std::smatch found;
  return std::regex_search(log, found, total) ? std::stoll(found[1]) : 0;
}

class CliSignalTest : public CliUnattendedTest {
protected:
  static constexpr int kRows = 400000;

  /// Starts the copy of kRows rows and returns once the first of them are committed.
  std::unique_ptr<CliProcess> StartCopy(int rows, const CliOptions& options) const {
    MakeSource(rows);
    CreateTarget(false);
    const std::string session = SaveSession(testsupport::MysqlUser());
    auto process = std::make_unique<CliProcess>(std::vector<std::string>{"session=" + session, "logfile=" + LogFile()},
                                                options);
    while (TargetCount() == 0 && Running(process->Pid())) usleep(20000);
    return process;
  }
};

struct SignalCase {
  int signal;
  unsigned seed;
};

std::string SignalCaseName(const testing::TestParamInfo<SignalCase>& info) {
  return std::string(info.param.signal == SIGTERM ? "Sigterm" : "Sigint") + "Seed" + std::to_string(info.param.seed);
}

class CliStopSignalTest : public CliSignalTest, public testing::WithParamInterface<SignalCase> {};

TEST_P(CliStopSignalTest, TheFirstSignalStopsTheRunAndItsTotalsMatchTheTable) {
  auto process = StartCopy(kRows, Options());
  // The signal comes at a point of the copy the seed picks by rows stored, not by time, so that it
  // falls inside the run however fast the copy goes.
  std::mt19937 random(GetParam().seed);
  const long long signalAt = std::uniform_int_distribution<long long>(1, kRows / 2)(random);
  while (TargetCount() < signalAt && Running(process->Pid())) usleep(5000);
  kill(process->Pid(), GetParam().signal);
  const auto sent = Clock::now();
  const CliResult result = process->Wait();
  std::cout << "Ended " << std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent).count()
            << " ms after the signal\n";

  const std::string log = FileText(LogFile());
  const std::string stopped = GetParam().signal == SIGTERM ? "Stopped by signal SIGTERM" : "Stopped by signal SIGINT";
  EXPECT_EQ(result.exitCode, 1) << result.err;
  EXPECT_THAT(log, HasSubstr(stopped));
  EXPECT_THAT(result.err, HasSubstr(stopped));
  const long long total = TotalRecords(log);
  ASSERT_GE(total, 0) << log;
  EXPECT_LT(total, kRows) << log;
  const long long stored = TargetCount();
  EXPECT_GE(stored, total) << log;
  EXPECT_LE(stored, total + TotalInDoubt(log)) << log;
}

INSTANTIATE_TEST_SUITE_P(Seeds, CliStopSignalTest,
                         testing::Values(SignalCase{SIGTERM, 1}, SignalCase{SIGTERM, 2}, SignalCase{SIGTERM, 3},
                                         SignalCase{SIGTERM, 4}, SignalCase{SIGTERM, 5}, SignalCase{SIGINT, 1},
                                         SignalCase{SIGINT, 2}, SignalCase{SIGINT, 3}, SignalCase{SIGINT, 4},
                                         SignalCase{SIGINT, 5}),
                         SignalCaseName);

// Two signals of one kind sent at once may arrive as one; of two kinds, both arrive.
TEST_F(CliSignalTest, ASecondSignalEndsTheProcessAtOnce) {
  auto process = StartCopy(kRows, Options());
  kill(process->Pid(), SIGINT);
  kill(process->Pid(), SIGTERM);
  // Ended by whichever came second, at its default action, not by the run's end.
  EXPECT_THAT(process->Wait().exitCode, testing::AnyOf(128 + SIGINT, 128 + SIGTERM));
}

TEST_F(CliSignalTest, ASignalIgnoredAtTheStartStaysIgnoredAndTheRunCompletes) {
  constexpr int kFewerRows = 50000;
  CliOptions options = Options();
  options.ignoredSignals = {SIGINT};
  auto process = StartCopy(kFewerRows, options);
  kill(process->Pid(), SIGINT);
  const CliResult result = process->Wait();

  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(TargetCount(), kFewerRows);
  EXPECT_THAT(FileText(LogFile()), Not(HasSubstr("Stopped")));
}

// --- Scripts and files that cannot run -----------------------------------------------------------

struct FileCase {
  const char* name;
  /// The parameter that names the file.
  const char* param;
  /// Makes the file in the test's folder and gives its path.
  std::string (*make)(const testsupport::TempDir& dir);
  /// The error, "{}" standing for the file's path.
  std::string expected;
};

std::string Written(const testsupport::TempDir& dir, const std::string& name, const std::string& content) {
  std::ofstream(dir.File(name), std::ios::binary) << content;
  return dir.File(name);
}

std::string HundredMegabyteLine(const testsupport::TempDir& dir, const std::string& name) {
  std::ofstream file(dir.File(name), std::ios::binary);
  const std::string block(1 << 20, 'a');
  for (int i = 0; i < 100; ++i) file << block;
  return dir.File(name);
}

std::vector<FileCase> FileCases() {
  return {
    {"SyntaxErrorInTheThirdOfFour", "dest_sql",
     [](const testsupport::TempDir& dir) {
       return Written(dir, "four.sql",
                      "create table t1 (a int);\ninsert into t1 values (1);\n\ninsert into t1 valuez (2);\n"
                      "insert into t1 values (3);\n");
     },
     "statements 1-2 were applied; 3 failed: line 4: insert into t1 valuez (2)"},
    {"Folder", "dest_sql", [](const testsupport::TempDir& dir) { return dir.Path().string(); },
     "SQL file {} is a folder, not a file."},
    {"Unreadable", "dest_sql", [](const testsupport::TempDir&) { return std::string("/proc/self/mem"); },
     "Can not read SQL file {}: Input/output error."},
    {"Binary", "dest_sql",
     [](const testsupport::TempDir& dir) { return Written(dir, "binary.sql", std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10)); },
     "SQL file {} is not a text file."},
    {"HundredMegabyteLine", "dest_sql",
     [](const testsupport::TempDir& dir) { return HundredMegabyteLine(dir, "huge.sql"); },
     "SQL file {} is larger than 64 MiB (104857600 bytes): it was not read."},
    {"SessionFolder", "session", [](const testsupport::TempDir& dir) { return dir.Path().string(); },
     "session file {} is a folder, not a file."},
    {"HundredMegabyteSession", "session",
     [](const testsupport::TempDir& dir) { return HundredMegabyteLine(dir, "huge.uld"); },
     "session file {} is larger than 64 MiB (104857600 bytes): it was not read."},
    // A message quotes 200 characters of the statement at most.
    {"LongFailingStatement", "dest_sql",
     [](const testsupport::TempDir& dir) {
       return Written(dir, "long.sql", "select '" + std::string(300, 'x') + "' frm dual;\n");
     },
     "no statement was applied; 1 failed: line 1: select '" + std::string(192, 'x') + "...: "},
  };
}

TEST_F(CliUnattendedTest, AFileThatCannotRunFailsTheRunWithAMessageThatNamesIt) {
  dbtest::ConnectSqliteFile(dir_, "source.db").ExecSQL("create table s (id integer)");
  for (const FileCase& c : FileCases()) {
    SCOPED_TRACE(c.name);
    const std::string file = c.make(dir_);
    const CliResult result = Run(WithLogon(File("source.db"), {std::string(c.param) + "=" + file}));

    std::string expected = c.expected;
    if (const auto at = expected.find("{}"); at != std::string::npos) expected.replace(at, 2, file);
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_THAT(result.err, HasSubstr(expected));
    EXPECT_THAT(result.err, Not(HasSubstr("std::")));
    EXPECT_THAT(result.err, Not(HasSubstr(std::string(193, 'x'))));
    EXPECT_LT(result.err.size(), 2000u) << "a message quotes too much of the file";
    std::cout << c.name << ": peak memory " << result.maxRssKb / 1024 << " MiB\n";
  }
  // The statements before the failing one stay applied; the one after it did not run.
  dac::Connection check = schema_.Connect();
  dac::Query rows(check);
  rows.SetSQL("select count(*) from t1");
  rows.Open();
  EXPECT_EQ(rows.AsString(0), "1");
}

} // namespace
} // namespace clitest
