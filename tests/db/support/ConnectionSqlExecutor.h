#pragma once

#include "db/SqlExecutor.h"
#include "platform/dac/Connection.h"

#include <string>
#include <vector>

namespace dbtest {

/// Runs each statement on a real connection and remembers the texts it ran.
class ConnectionSqlExecutor : public TSqlExecutor {
public:
  explicit ConnectionSqlExecutor(dac::Connection& connection) : connection_(connection) {}

  bool Execute(const std::string& sql) override {
    executed.push_back(sql);
    connection_.ExecSQL(sql);
    return true;
  }

  std::vector<std::string> executed;

private:
  dac::Connection& connection_;
};

} // namespace dbtest
