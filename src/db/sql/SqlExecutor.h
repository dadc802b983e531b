#pragma once

#include <string>

namespace dac {
class Connection;
} // namespace dac

/// Runs SQL text on one side's connection.
class TSqlExecutor {
public:
  virtual ~TSqlExecutor() = default;
  /// The session the SQL runs on, whose settings decide how literals are spelled; null when the
  /// executor runs on none of its own.
  virtual dac::Connection* GetConnection() const { return nullptr; }
  /// Runs the statements of sql; true on success. A failing statement raises with the server's
  /// message, statements before it staying executed.
  virtual bool Execute(const std::string& sql) = 0;
  /// How many statements of the last Execute ran to their end (those before a failing one).
  virtual int ExecutedStatements() const { return 0; }
};
