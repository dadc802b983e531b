#include "CliFixture.h"
#include "platform/dac/Query.h"
#include "support/MysqlSchema.h"
#include "support/SqliteFile.h"

#include <unistd.h>

#include <gmock/gmock.h>

#include <fstream>
#include <sstream>

// What others see of a running program.

namespace clitest {
namespace {

using testing::HasSubstr;
using testing::Not;

/// The command line of a running process as the process list shows it.
std::string CommandLineOf(pid_t pid) {
  std::string text = FileText("/proc/" + std::to_string(pid) + "/cmdline");
  for (char& c : text)
    if (c == '\0') c = ' ';
  return text;
}

/// Whether a session of that user is waiting for the named lock.
bool WaitsForLock(dac::Connection& admin, const std::string& lock) {
  dac::Query query(admin);
  query.SetSQL("select count(*) from information_schema.processlist where info like '%GET_LOCK(''" + lock + "''%'");
  query.Open();
  return query.AsString(0) != "0";
}

TEST_F(CliTest, ThePasswordIsGoneFromTheRunningProcessCommandLine) {
  dbtest::ConnectSqliteFile(dir_, "source.db").ExecSQL("create table s (id integer)");
  const std::string lock = "cli_" + testsupport::RandomSuffix();
  std::ofstream(File("wait.sql")) << "select GET_LOCK('" << lock << "', 60);\nselect RELEASE_LOCK('" << lock << "');\n";
  dac::Connection holder = testsupport::ConnectAs(testsupport::MysqlUser());
  holder.ExecSQL("do GET_LOCK('" + lock + "', 0)");
  dac::Connection watcher = testsupport::ConnectAs(testsupport::MysqlAdmin());

  const std::string password = testsupport::MysqlUser().password;
  CliProcess process(WithLogon(File("source.db"), {"dest_sql=" + File("wait.sql")}), Options());
  // Once the script waits for the lock, the parameters have long been read.
  while (!WaitsForLock(watcher, lock)) usleep(20000);
  const std::string commandLine = CommandLineOf(process.Pid());
  holder.ExecSQL("do RELEASE_LOCK('" + lock + "')");
  const CliResult result = process.Wait();

  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_THAT(commandLine, HasSubstr("mysql_password="));
  EXPECT_THAT(commandLine, HasSubstr("mysql_username=" + testsupport::MysqlUser().user));
  EXPECT_THAT(commandLine, Not(HasSubstr(password)));
}

} // namespace
} // namespace clitest
