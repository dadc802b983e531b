#pragma once

#include <cstdint>

class TOutputer;
class TTaskSession;

/// Who started a run: the run pages leave it interactive, the command-line runner sets batch.
enum class TRunMode : std::uint8_t { Interactive = 0, Batch = 1 };

/// Runs a whole task and reports it through an outputer. The caller keeps the session and the
/// outputer; both must outlive Execute.
class TSessionExecutor {
public:
  TSessionExecutor() = default;
  virtual ~TSessionExecutor() = default;
  TSessionExecutor(const TSessionExecutor&) = delete;
  TSessionExecutor& operator=(const TSessionExecutor&) = delete;

  virtual void SetSession(TTaskSession* session) { FSession = session; }
  /// False when a failure ended the run before its end.
  virtual bool Execute() = 0;
  /// The current record finishes; no further record and no further item starts.
  virtual void Stop() = 0;

  void SetOutputer(TOutputer* outputer) noexcept { FOutputer = outputer; }
  void SetRunMode(TRunMode mode) noexcept { FRunMode = mode; }

protected:
  TTaskSession* FSession = nullptr;
  TOutputer* FOutputer = nullptr;
  TRunMode FRunMode = TRunMode::Interactive;
};
