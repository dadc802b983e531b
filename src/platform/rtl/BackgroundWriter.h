#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace rtl {

/// Writes bytes to a file descriptor on a thread of its own, in the order they were handed
/// over, so that a slow stream (a terminal) never holds up the caller. A write the stream
/// refuses drops those bytes and the writer goes on with the next ones.
class BackgroundWriter {
public:
  /// Bytes that may wait unwritten before WriteUnlessBehind drops what it is given.
  static constexpr std::size_t kMaxBacklog = 64 * 1024;
  /// While bytes keep coming, the thread collects them at this pace instead of being woken for
  /// each hand-over: a wake-up costs the caller about as much as the write it saves.
  static constexpr std::chrono::milliseconds kCollectInterval{10};

  /// fd stays the caller's and must stay open until the writer is destroyed.
  explicit BackgroundWriter(int fd);
  /// Writes everything handed over, then ends the thread.
  ~BackgroundWriter();
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;

  /// Hands bytes over; they are always written.
  void Write(std::string_view bytes);
  /// Hands bytes over unless more than kMaxBacklog bytes still wait; then drops them and
  /// returns false. For text that later text replaces anyway.
  bool WriteUnlessBehind(std::string_view bytes);

private:
  /// Under the lock: appends bytes; true when the thread sleeps and must be woken.
  bool Append(std::string_view bytes);
  void Run();

  int fd_;
  std::mutex mutex_;
  /// Bytes wait while the thread sleeps, or the writer ends.
  std::condition_variable wake_;
  std::string pending_;
  /// Bytes the thread has taken and is writing.
  std::size_t writing_ = 0;
  /// The thread found nothing to write and waits to be woken.
  bool asleep_ = false;
  bool ending_ = false;
  std::thread thread_;
};

} // namespace rtl
