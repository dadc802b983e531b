#pragma once

#include <string>

/// A sink of run lines. With a run log file, every line is also appended to it, stamped with
/// the time.
class TOutputer {
public:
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

private:
  std::string FLogFile;
};
