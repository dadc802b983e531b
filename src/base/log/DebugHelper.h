#pragma once

#include <string>

/// The process-wide debug log: a memory appender of every level on "Global", capped at
/// 524288 bytes, sent with exception reports and shown by the log viewer.
class TDebugHelper {
public:
  TDebugHelper() = delete;

  /// Creates the appender and attaches it to "Global"; a second call keeps the first appender.
  static void Init();
  /// Takes the appender off "Global" and frees it; nothing may log after this.
  static void Done();
  /// The log's text; empty when Init was not called.
  static std::string GetText();
  static void Clear();
};
