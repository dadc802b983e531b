/*
 * Each call reaches the engine through connection.Core().Live() and hands its argument on
 * unchanged; the trace function is moved into it, not copied.
 */
#include "platform/dac/StatementCheck.h"

#include "platform/dac/Connection.h"
#include "platform/dac/ConnectionCore.h"

namespace dac {

std::optional<StatementNature> DescribeStatement(Connection& connection, const std::string& sql) {
  return connection.Core().Live().DescribeStatement(sql);
}

void SetStatementTrace(Connection& connection, std::function<void(const std::string&)> trace) {
  connection.Core().Live().SetTrace(std::move(trace));
}

void ForgoBulkArrays(Connection& connection) { connection.Core().Live().ForgoBulkArrays(); }

} // namespace dac
