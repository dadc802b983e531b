#pragma once

#include "base/log/Clock.h"
#include "base/log/LogAppender.h"

#include <string>

/// Appends each line, time-stamped, to a text file that is opened and closed per line, so the
/// file is complete at every moment. An empty file name drops lines.
class TFileLogAppender : public TLogAppender {
public:
  /// Lines are stamped with clock's local time (not owned), which outlives the appender.
  explicit TFileLogAppender(std::string fileName, TClock& clock = SystemClock());

  void Append(const std::string& line) override;
  const std::string& GetFileName() const noexcept { return FFileName; }

private:
  std::string FFileName;
  TClock& FClock;
};
