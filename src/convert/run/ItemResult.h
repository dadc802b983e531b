#pragma once

#include <string_view>

/// How the run of one item of a task ended.
enum class TItemResult {
  /// Every row read was written.
  Success,
  /// The item ran to its end or was stopped, but some rows were rejected, matched nothing or
  /// were left unread.
  Partly,
  /// The item could not be prepared or its run failed.
  Failed,
};

/// "Success", "Partly" or "Failed".
std::string_view ItemResultText(TItemResult result);
