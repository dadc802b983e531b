#pragma once

#include <string>

class TClock;

/// A sink of run lines. With a run log file, every line is also appended to it, stamped with
/// the time.
class TOutputer {
public:
  /// Log lines are stamped by clock (not owned), which outlives the outputer.
  explicit TOutputer(TClock& clock) : FClock(clock) {}
  virtual ~TOutputer() = default;

  /// Connects the outputer to what it reports on.
  virtual void Bind() = 0;
  /// Forgets what an earlier run showed.
  virtual void Reset() {}
  /// Raises rtl::EIOError when the log file cannot be written.
  virtual void WriteLine(const std::string& text);

  /// Empty: no log file.
  void SetLogFile(std::string fileName) { FLogFile = std::move(fileName); }
  const std::string& GetLogFile() const noexcept { return FLogFile; }

protected:
  TClock& FClock;

private:
  std::string FLogFile;
};
