#pragma once

#include <string>

/// Runs SQL text on one side's connection.
class TSqlExecutor {
public:
  virtual ~TSqlExecutor() = default;
  /// Runs the statements of sql; true on success. A failing statement raises with the server's
  /// message, statements before it staying executed.
  virtual bool Execute(const std::string& sql) = 0;
};
