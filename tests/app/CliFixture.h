#pragma once

#include "CliRun.h"
#include "support/MysqlSchema.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace clitest {

/// A folder for the run's files, a settings folder of its own and a schema of its own on the
/// private MariaDB; the program runs in the files' folder.
class CliTest : public testing::Test {
protected:
  std::string File(const std::string& name) const { return dir_.File(name); }
  std::string LogFile() const { return dir_.File("run.log"); }
  std::string AppFolder() const { return home_.Path().string() + "/Lithomere/"; }
  CliOptions Options() const {
    CliOptions options;
    options.configHome = home_.Path().string();
    options.workingDir = dir_.Path().string();
    return options;
  }
  CliResult Run(const std::vector<std::string>& args) const { return RunCli(args, Options()); }

  /// Logon keys for both sides: the SQLite file and the schema, as the low-privilege user.
  std::vector<std::string> LogonParams(const std::string& sqliteFile) const {
    const testsupport::MysqlServer server = testsupport::MysqlUser();
    return {"sqlite_database=" + sqliteFile,
            "mysql_server=" + server.host,
            "mysql_port=" + std::to_string(server.port),
            "mysql_username=" + server.user,
            "mysql_password=" + server.password,
            "mysql_database=" + schema_.Name()};
  }
  /// LogonParams followed by more.
  std::vector<std::string> WithLogon(const std::string& sqliteFile, std::vector<std::string> more) const {
    std::vector<std::string> args = LogonParams(sqliteFile);
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }

  testsupport::TempDir dir_;
  testsupport::TempDir home_;
  testsupport::MysqlSchema schema_;
};

} // namespace clitest
