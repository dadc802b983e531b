#pragma once

#include "db/sql/SqlExecutor.h"

#include <memory>
#include <string>

namespace dac {
class Connection;
class Script;
} // namespace dac

/// Runs multi-statement script text on a connection. The first failing statement stops the
/// script: statements before it stay done, later ones do not run, and the server's message
/// leaves Execute as an rtl::EDatabaseError.
class TUniSqlExecutor : public TSqlExecutor {
public:
  TUniSqlExecutor();
  ~TUniSqlExecutor() override;

  /// The connection to run on (not owned; it must outlive the executor's use of it).
  void SetConnection(dac::Connection& connection);
  dac::Connection* GetConnection() const override { return FConnection; }
  bool Execute(const std::string& sql) override;
  int ExecutedStatements() const override { return FExecuted; }

private:
  std::unique_ptr<dac::Script> FScript;
  dac::Connection* FConnection = nullptr;
  bool FSuccess = false;
  int FExecuted = 0;
};
