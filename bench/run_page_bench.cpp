// Runs a Table-to-Table task from a SQLite table of N rows (default 1,000,000; the mix of integer,
// decimal, text, date-time and long-text columns) into the private MariaDB twice over: through
// the single-item run page on Qt's offscreen platform, with the window's message pump as the
// windowed start installs it, and through the session executor with the command line's
// outputer writing its log file, as an unattended run does. Then the same with 100,000 rows that
// the target rejects every one of (a check constraint), where each rejection writes run lines:
// the page keeps the last of them in its memo, the log file all. Each pair runs command line,
// page, page, command line on emptied tables; the better time of each counts. Prints rows per
// second, the ratio of the command line's time to the page's (1 means the page costs nothing)
// and the peak memory after the command-line runs and after the page's; each run's wall and
// CPU time is printed too, the CPU time telling the page's own cost apart from a busy machine.
//
// Usage: run_page_bench [rows]

#include "BenchSupport.h"
#include "base/AppMode.h"
#include "base/log/Clock.h"
#include "convert/MysqlTargetSide.h"
#include "convert/SqliteSourceSide.h"
#include "convert/TaskSides.h"
#include "convert/dest/DestSetOptions.h"
#include "convert/dest/TableDestOptions.h"
#include "convert/options/ConvertMiscOptions.h"
#include "convert/options/ConvertRowsSelectOptions.h"
#include "convert/options/ConvertTypeOptions.h"
#include "convert/run/ConvertSessionExecutor.h"
#include "convert/run/LogConvertOutputer.h"
#include "convert/session/ConvertSessionObjectFactory.h"
#include "convert/source/SourceSetOptions.h"
#include "convert/source/TableSourceOptions.h"
#include "convert/task/ConvertSession.h"
#include "platform/rtl/Files.h"
#include "support/TempDir.h"
#include "ui/PublishedSides.h"
#include "ui/forms/WindowMessagePump.h"
#include "ui/pages/OutputDlg.h"
#include "ui/published/PublishedClock.h"

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <sys/resource.h>

namespace {

constexpr long long kDefaultRows = 1'000'000;
constexpr long long kRejectedRows = 100'000;

/// A Table-to-Table task from the source table into table, its run lines logged to logFile.
std::unique_ptr<TConvertSession> TableTask(const std::string& table, const std::string& logFile) {
  auto session = PublishedSessionObjectFactory().NewSession(std::make_unique<TConvertTypeOptions>("TableToTable"));
  dynamic_cast<TTableSourceOptions&>(*session->SourceSetOptions->SourceOptions).SetTableName("source");
  auto& dest = dynamic_cast<TTableDestOptions&>(*session->DestSetOptions->DestOptions);
  dest.SetTableName(table);
  dest.SetLoadType(TLoadType::Append);
  dest.Refresh();
  dest.AddAllFieldsAutoDetect();
  session->MiscOptions->LogFile = logFile;
  return session;
}

/// The unattended run: the executor with the command line's outputer and no window.
void RunFromCommandLine(TConvertSession& session) {
  SetGUIMode(false);
  TLogConvertOutputer outputer(SystemClock());
  outputer.SetLogFile(session.MiscOptions->LogFile);
  TConvertSessionExecutor executor(SystemClock());
  executor.SetSession(&session);
  executor.SetOutputer(&outputer);
  if (!executor.Execute()) throw std::runtime_error("the command-line run failed");
}

/// The windowed run: the run page shown offscreen, its run started as its confirmation does.
void RunOnPage(TConvertSession& session) {
  SetGUIMode(true);
  TOutputDlg page;
  page.Session = &session;
  page.show();
  if (!QTest::qWaitForWindowExposed(&page)) throw std::runtime_error("the run page was not shown");
  page.StartConverting();
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Figures {
  double commandLine = 0;
  double page = 0;
  long commandLinePeakMiB = 0;
  long pagePeakMiB = 0;
};

/// Command line, page, page, command line, each on emptied tables; expect checks each run.
Figures Measure(converttest::MysqlTargetSide& target, TConvertSession& commandLine, const std::string& commandLineTable,
                TConvertSession& page, const std::string& pageTable,
                const std::function<void(const std::string&)>& expect) {
  dac::Connection connection = target.Connect();
  const auto timed = [&](const std::string& table, const std::function<void()>& run) {
    connection.ExecSQL("truncate table " + table);
    const double cpu = CpuSeconds();
    const double seconds = bench::Seconds(run);
    std::cout << "  run into " << table << ": " << seconds << " s, " << CpuSeconds() - cpu << " s of CPU\n";
    expect(table);
    return seconds;
  };
  Figures figures;
  const double commandLine1 = timed(commandLineTable, [&] { RunFromCommandLine(commandLine); });
  figures.commandLinePeakMiB = bench::PeakMemoryMiB();
  const double page1 = timed(pageTable, [&] { RunOnPage(page); });
  const double page2 = timed(pageTable, [&] { RunOnPage(page); });
  figures.pagePeakMiB = bench::PeakMemoryMiB();
  const double commandLine2 = timed(commandLineTable, [&] { RunFromCommandLine(commandLine); });
  figures.commandLine = std::min(commandLine1, commandLine2);
  figures.page = std::min(page1, page2);
  return figures;
}

void Print(const char* what, long long rows, const Figures& figures) {
  std::cout << what << "\n";
  bench::PrintRate("  command line (executor, log outputer)", rows, figures.commandLine);
  bench::PrintRate("  run page, offscreen", rows, figures.page, figures.commandLine);
  std::cout << "  peak memory after the command-line run: " << figures.commandLinePeakMiB
            << " MiB, after the page runs: " << figures.pagePeakMiB << " MiB\n";
}

} // namespace

int main(int argc, char** argv) try {
  const long long rows = argc > 1 ? std::stoll(argv[1]) : kDefaultRows;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  testsupport::TempDir dir;
  // The rejected-rows files and the template sessions go to the temporary folder.
  ::setenv("XDG_CONFIG_HOME", dir.Path().c_str(), 1);
  QApplication app(argc, argv);
  InstallWindowMessagePump();
  WindowClock = &SystemClock();

  converttest::SqliteSourceSide source;
  converttest::MysqlTargetSide target;
  uitest::PublishedSessionFactory sessions{converttest::SidesOf(source, target)};
  bench::CreateSource(source.Factory().GetConnection(), rows);
  for (const char* table : {"cli_rows", "page_rows", "cli_rejects", "page_rejects"})
    target.Exec(bench::CreateTargetSql(table));
  // Every row breaks the constraint, so every row is rejected.
  for (const char* table : {"cli_rejects", "page_rejects"})
    target.Exec(std::string("alter table ") + table + " add constraint negative_id check (id < 0)");

  dac::Connection check = target.Connect();
  // Each run stored or rejected every row; a run's log file holds the lines of all its runs.
  const auto expectRows = [&](long long stored, long long rejected) {
    return [&check, &dir, stored, rejected](const std::string& table) {
      const std::int64_t held = bench::CountRows(check, table);
      if (held != stored)
        throw std::runtime_error(table + " holds " + std::to_string(held) + " rows, not " + std::to_string(stored));
      const std::string log = rtl::ReadFileBytes(dir.File(table + ".log"));
      const std::string line = rejected > 0 ? std::to_string(rejected) + " rows can not convert." : "records";
      if (log.find(line) == std::string::npos) throw std::runtime_error(table + ": no line with " + line);
    };
  };

  // The rejections first, so that their peak memory is not hidden by the larger run's.
  auto cliRejects = TableTask("cli_rejects", dir.File("cli_rejects.log"));
  auto pageRejects = TableTask("page_rejects", dir.File("page_rejects.log"));
  const long long rejectedRows = std::min(rows, kRejectedRows);
  for (TConvertSession* session : {cliRejects.get(), pageRejects.get()}) {
    session->RowsSelectOptions->LoadRowsType = "Part";
    session->RowsSelectOptions->LoadRows = static_cast<int>(rejectedRows);
  }
  const Figures rejected =
      Measure(target, *cliRejects, "cli_rejects", *pageRejects, "page_rejects", expectRows(0, rejectedRows));
  Print("rejected rows", rejectedRows, rejected);

  auto cliRows = TableTask("cli_rows", dir.File("cli_rows.log"));
  auto pageRows = TableTask("page_rows", dir.File("page_rows.log"));
  const Figures copied = Measure(target, *cliRows, "cli_rows", *pageRows, "page_rows", expectRows(rows, 0));
  Print("copied rows", rows, copied);
  RemoveWindowMessagePump();
  return 0;
} catch (const std::exception& e) {
  std::cerr << "run_page_bench: " << e.what() << "\n";
  return 1;
}
