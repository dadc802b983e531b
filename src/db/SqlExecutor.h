#pragma once

#include <string>

/// Runs SQL script text on one side's database.
class TSqlExecutor {
public:
  virtual ~TSqlExecutor() = default;

  /// Runs every statement of sql in order; true when all of them ran.
  virtual bool Execute(const std::string& sql) = 0;
};
