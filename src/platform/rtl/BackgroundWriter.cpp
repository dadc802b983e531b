#include "platform/rtl/BackgroundWriter.h"

#include "platform/rtl/Files.h"

namespace rtl {

BackgroundWriter::BackgroundWriter(int fd) : fd_(fd), thread_([this] { Run(); }) {}

BackgroundWriter::~BackgroundWriter() {
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
  }
  wake_.notify_one();
  // The thread writes what is pending before it ends.
  thread_.join();
}

void BackgroundWriter::Write(std::string_view bytes) {
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    wake = Append(bytes);
  }
  if (wake) wake_.notify_one();
}

bool BackgroundWriter::WriteUnlessBehind(std::string_view bytes) {
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    if (pending_.size() + writing_ > kMaxBacklog) return false;
    wake = Append(bytes);
  }
  if (wake) wake_.notify_one();
  return true;
}

bool BackgroundWriter::Append(std::string_view bytes) {
  pending_.append(bytes);
  return asleep_;
}

void BackgroundWriter::Run() {
  std::string bytes;
  std::unique_lock lock(mutex_);
  for (;;) {
    if (pending_.empty() && !ending_) {
      // Nothing came since the last write: sleep until woken.
      asleep_ = true;
      wake_.wait(lock, [this] { return !pending_.empty() || ending_; });
      asleep_ = false;
    }
    if (pending_.empty()) return;
    // Taken whole; the buffers trade places, so neither side allocates once both have grown.
    bytes.swap(pending_);
    pending_.clear();
    writing_ = bytes.size();
    lock.unlock();
    // A stream that refuses drops these bytes; the next ones are tried again.
    rtl::WriteAll(fd_, bytes);
    lock.lock();
    writing_ = 0;
    if (!ending_) wake_.wait_for(lock, kCollectInterval, [this] { return ending_; });
  }
}

} // namespace rtl
