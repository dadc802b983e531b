#pragma once

#include "base/log/Logger.h"

#include <string_view>

/// The process-wide registry of named loggers ("Global", "cmdline", ...). Names match ignoring
/// ASCII case; a logger, once made, lives until the process ends, so references stay valid.
class TLog {
public:
  TLog() = delete;

  /// The logger registered under name, made and registered on first use.
  static TLogger& GetLogger(std::string_view name);
  /// The logger named "Global".
  static TLogger& GetDefaultLogger();
};
