#pragma once

#include <functional>
#include <string>

/// The process-wide error log of a windowed run: a memory appender of error level on "Global",
/// capped at 1024 bytes. Lines in it after a run make the system offer the exception report.
/// Every operation is safe when Init was never called (command-line runs).
class TExceptionStat {
public:
  TExceptionStat() = delete;

  /// Shows the exception report with a title; the windowed program installs it.
  using TReportHandler = std::function<void(const std::string& title)>;

  static void Init();
  /// Takes the appender off "Global" and frees it.
  static void Done();
  static bool HasErrors();
  /// The error lines logged since the last Clear, as the memory log holds them.
  static std::string GetText();
  static void Clear();
  /// When errors were logged: shows the report with title (when a handler is set), then clears the log.
  static void ReportIfErrors(const std::string& title);
  static void SetReportHandler(TReportHandler handler);
};
