#pragma once

#include <exception>
#include <functional>
#include <string>

/// Whether an error is the answer of a database or of the file system (a refused logon, an SQL
/// error, a duplicate key, a lost connection, a missing file): the user's to read, not a fault
/// to report.
bool IsExpectedError(const std::exception& error);

/// What a window does with an error that escapes a slot: logs it at error level on "Global",
/// then shows an expected one in a plain error box and any other in the exception report.
void HandleWindowError(const std::exception& error);

/// The error lines a run logged, each without its time and level marks.
std::string LoggedRunErrors();

/// How the windows show errors, while it lives: every error that escapes a slot through
/// HandleWindowError, and the errors a run logged in a plain error box
/// under the run's title. The windowed start installs it, and so do the window tests, so that
/// they see what a user sees.
class TWindowErrorHooks {
public:
  /// systemInfo gives the report's system information; empty keeps the operating system's name.
  explicit TWindowErrorHooks(std::function<std::string()> systemInfo = {});
  ~TWindowErrorHooks();
  TWindowErrorHooks(const TWindowErrorHooks&) = delete;
  TWindowErrorHooks& operator=(const TWindowErrorHooks&) = delete;
};
