// Runs a script of single-row inserts into a SQLite table through the SQL window (F8, with its
// progress, its message pump and its stop check after each statement) and, as the reference, the
// same text through a bare dac::Script on the same connection, in the same process. Prints
// statements per second and the ratio of the reference's time to the window's (the goal is at
// least 0.9).
//
// Usage: sql_window_bench [statements] (default 100000)
// Runs on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "BenchSupport.h"
#include "db/DBObjectFactory.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Script.h"
#include "support/FactorySides.h"
#include "ui/sql/SqlForm.h"

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const long long statements = argc > 1 ? std::atoll(argv[1]) : 100'000;
  int qtArgc = 1;
  QApplication application(qtArgc, argv);
  const auto folder = std::filesystem::temp_directory_path() / ("sql_window_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);

  auto side = dbtest::SqliteSide((folder / "window.db").string());
  dac::Connection& connection = side->GetConnection();
  // Each statement commits on its own; without waiting for the disk the run measures the window.
  connection.ExecSQL("pragma synchronous = off");
  connection.ExecSQL("create table t (i integer, s text)");
  std::string script;
  for (long long i = 0; i < statements; ++i)
    script += "insert into t values (" + std::to_string(i) + ", 'row " + std::to_string(i) + "');\n";

  TSqlForm form;
  form.SetHelper(*side);
  form.SetSql(script);
  const auto timed = [&](const std::function<void()>& work) {
    connection.ExecSQL("delete from t");
    const double seconds = bench::Seconds(work);
    const auto rows = bench::CountRows(connection, "t");
    if (rows != statements) {
      std::fprintf(stderr, "expected %lld rows, found %lld\n", statements, static_cast<long long>(rows));
      std::exit(1);
    }
    return seconds;
  };
  const auto reference = [&] {
    dac::Script bare(connection);
    bare.SetSQL(script);
    bare.Execute();
  };
  const auto window = [&] { form.actRunSql().trigger(); };
  const auto [referenceSeconds, windowSeconds] =
      bench::BestOfTwo([&] { return timed(reference); }, [&] { return timed(window); });
  std::printf("%lld single-row inserts into SQLite, best of two runs each\n", statements);
  bench::PrintRate("dac::Script", statements, referenceSeconds);
  bench::PrintRate("SQL window", statements, windowSeconds, referenceSeconds);
  std::printf("window's last line: %s\n", form.memInfo().toPlainText().split('\n').first().toStdString().c_str());
  std::filesystem::remove_all(folder);
  return 0;
}
