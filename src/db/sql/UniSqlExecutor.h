#pragma once

#include "db/sql/SqlExecutor.h"

#include <memory>
#include <string>

namespace dac {
class Connection;
class Script;
} // namespace dac

/// Runs multi-statement script text on a connection. The first failing statement stops the
/// script: statements before it stay done, later ones do not run, and Execute raises an
/// rtl::EDatabaseError that says so: "statements 1-2 were applied; 3 failed: line 7: " and the
/// statement's first 200 characters, ": " and the server's message.
class TUniSqlExecutor : public TSqlExecutor {
public:
  TUniSqlExecutor();
  ~TUniSqlExecutor() override;

  /// The connection to run on (not owned; it must outlive the executor's use of it).
  void SetConnection(dac::Connection& connection);
  dac::Connection* GetConnection() const override { return FConnection; }
  bool Execute(const std::string& sql) override;
  int ExecutedStatements() const override { return FExecuted; }

  /// The failure of statement, which followed the executed ones of sql that ran and end at
  /// scanned, told as Execute tells it: which ran, and the line of the one that failed.
  static std::string FailureText(const std::string& sql, const std::string& statement, int executed,
                                 std::size_t scanned, const std::string& message);

private:
  std::unique_ptr<dac::Script> FScript;
  /// Where in the script the statements that ran end: the next one starts after it.
  std::size_t FScanned = 0;
  dac::Connection* FConnection = nullptr;
  bool FSuccess = false;
  int FExecuted = 0;
};
