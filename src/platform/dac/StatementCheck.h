#pragma once

#include <functional>
#include <optional>
#include <string>

namespace dac {

class Connection;

/// What the first statement of a text would do, as the engine tells it without running it.
struct StatementNature {
  /// Something besides blanks and comments follows the first statement.
  bool moreStatements = false;
  /// The statement leaves every database as it is.
  bool readOnly = false;
  int resultColumns = 0;
};

/// The nature of sql's first statement on the open connection, prepared but never run; nothing
/// where the engine cannot tell. Raises the engine's error for a statement that does not prepare.
std::optional<StatementNature> DescribeStatement(Connection& connection, const std::string& sql);

/// Calls trace with the text of every statement the open connection starts to run, until an
/// empty trace is set or the connection closes. Raises where the engine cannot trace.
void SetStatementTrace(Connection& connection, std::function<void(const std::string&)> trace);

/// From now on the open connection sends arrays of parameter values as it would to a server
/// without bulk execution (MySQL), so that the ways rows take there run against one that has it.
void ForgoBulkArrays(Connection& connection);

} // namespace dac
