#pragma once

#include <cstdint>
#include <functional>
#include <string>

class TDataWriter;
namespace dac {
class Connection;
}

namespace testsupport {

/// What a copy through a writer came to, as the record loop counted it.
struct WriterCopyOutcome {
  bool lost = false;
  bool commitInDoubt = false;
  /// The lost connection's message.
  std::string message;
  std::int64_t taken = 0;
  std::int64_t written = 0;
  std::int64_t rejected = 0;
  std::int64_t inDoubt = 0;
  /// The rejected-rows lines.
  std::string rejectedText;
  /// The error lines logged during the copy.
  std::string errorLog;
};

/// Copies the rows select gives on source through writer as a run's record loop does;
/// afterRecord runs at every progress report of the loop with its number. A lost connection ends
/// the copy and is noted in the outcome instead of raised.
WriterCopyOutcome CopyThroughWriter(dac::Connection& source, const std::string& select, TDataWriter& writer,
                                    const std::function<void(std::int64_t record)>& afterRecord = {});

} // namespace testsupport
