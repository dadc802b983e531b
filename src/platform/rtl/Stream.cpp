/*
 * Implements the streams over POSIX file descriptors and over an in-memory string. Stream::Size
 * works for any subclass through its virtual Seek alone. FileStream maps FileMode to open flags,
 * retries reads and writes that a signal interrupts, and turns system errors into EIOError or
 * EFileInUse with the path and the errno text. MemoryStream keeps its bytes in a string with a
 * position that may lie past the end, and a later write fills that gap with zero bytes.
 */
#include "platform/rtl/Stream.h"

#include "platform/rtl/Exception.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace rtl {

namespace {

// Reads errno when called, so it belongs straight after the failing system call.
std::string FileError(std::string_view what, std::string_view path) {
  return std::string(what) + " \"" + std::string(path) + "\". " + std::strerror(errno);
}

// OpenAppend reaches the end through a seek in the constructor, not O_APPEND, so a later Seek
// still moves where writes go; Create empties an existing file.
int OpenFlags(FileMode mode) {
  switch (mode) {
  case FileMode::OpenRead:
    return O_RDONLY;
  case FileMode::Create:
    return O_RDWR | O_CREAT | O_TRUNC;
  case FileMode::OpenAppend:
    return O_RDWR | O_CREAT;
  }
  // Reached only for a value outside the enumeration, which falls back to read-only.
  return O_RDONLY;
}

int Whence(SeekOrigin origin) {
  switch (origin) {
  case SeekOrigin::Begin:
    return SEEK_SET;
  case SeekOrigin::Current:
    return SEEK_CUR;
  case SeekOrigin::End:
    return SEEK_END;
  }
  return SEEK_SET;
}

} // namespace

// Restores the position after measuring, so Size can be called between reads: at position 10 in a
// 100-byte file it seeks to 100, returns 100 and leaves the position at 10.
std::int64_t Stream::Size() {
  const std::int64_t position = Position();
  const std::int64_t size = Seek(0, SeekOrigin::End);
  SetPosition(position);
  return size;
}

FileStream::FileStream(std::string_view path, FileMode mode) : path_(path) {
  // O_CLOEXEC keeps the descriptor out of child processes; 0644, less the umask, applies only when
  // open creates the file.
  fd_ = ::open(path_.c_str(), OpenFlags(mode) | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    const std::string message = FileError(mode == FileMode::OpenRead ? "Cannot open file" : "Cannot create file", path_);
    // A busy executable or device is reported as EFileInUse, every other failure as EIOError.
    if (errno == ETXTBSY || errno == EBUSY) throw EFileInUse(message);
    throw EIOError(message);
  }
  // No destructor runs for a constructor that throws, so the descriptor is closed here.
  if (mode == FileMode::OpenAppend && ::lseek(fd_, 0, SEEK_END) < 0) {
    const std::string message = FileError("Cannot seek in file", path_);
    ::close(std::exchange(fd_, -1));
    throw EIOError(message);
  }
}

FileStream::~FileStream() {
  if (fd_ >= 0) ::close(fd_);
}

// The moved-from stream is left holding -1, so its destructor closes nothing.
FileStream::FileStream(FileStream&& other) noexcept
    : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)) {}

FileStream& FileStream::operator=(FileStream&& other) noexcept {
  if (this != &other) {
    // The self-check above keeps self-assignment from closing the descriptor it is meant to keep.
    if (fd_ >= 0) ::close(fd_);
    path_ = std::move(other.path_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

std::size_t FileStream::Read(void* buffer, std::size_t count) {
  auto* out = static_cast<char*>(buffer);
  std::size_t done = 0;
  // Loops because read may return fewer bytes than asked for; n == 0 is the end of the file, so a
  // short count comes back only there.
  while (done < count) {
    const ssize_t n = ::read(fd_, out + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw EIOError(FileError("Cannot read file", path_));
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

std::size_t FileStream::Write(const void* buffer, std::size_t count) {
  const auto* in = static_cast<const char*>(buffer);
  std::size_t done = 0;
  // Loops until every byte is written, so a call that returns gives back count.
  while (done < count) {
    const ssize_t n = ::write(fd_, in + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw EIOError(FileError("Cannot write file", path_));
    done += static_cast<std::size_t>(n);
  }
  return done;
}

std::int64_t FileStream::Seek(std::int64_t offset, SeekOrigin origin) {
  const off_t position = ::lseek(fd_, static_cast<off_t>(offset), Whence(origin));
  if (position < 0) throw EIOError(FileError("Cannot seek in file", path_));
  return position;
}

// A position at or past the end reads nothing; with 10 bytes at position 7, a count of 5 copies
// min(5, 3) = 3 bytes and moves the position to 10.
std::size_t MemoryStream::Read(void* buffer, std::size_t count) {
  const auto size = static_cast<std::int64_t>(bytes_.size());
  if (position_ >= size) return 0;
  const auto n = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(count), size - position_));
  std::memcpy(buffer, bytes_.data() + position_, n);
  position_ += static_cast<std::int64_t>(n);
  return n;
}

std::size_t MemoryStream::Write(const void* buffer, std::size_t count) {
  // A position past the end grows the string with zero bytes: 4 bytes held, position 6, writing 2
  // gives 8 bytes with indexes 4 and 5 zero.
  const auto end = static_cast<std::size_t>(position_) + count;
  if (end > bytes_.size()) bytes_.resize(end);
  std::memcpy(bytes_.data() + position_, buffer, count);
  position_ = static_cast<std::int64_t>(end);
  return count;
}

std::int64_t MemoryStream::Seek(std::int64_t offset, SeekOrigin origin) {
  const std::int64_t base = origin == SeekOrigin::Begin     ? 0
                            : origin == SeekOrigin::Current ? position_
                                                            : static_cast<std::int64_t>(bytes_.size());
  // Only a negative target fails; a position past the end is kept and matters only to a later
  // write.
  if (base + offset < 0) throw EIOError("Invalid stream position");
  position_ = base + offset;
  return position_;
}

void MemoryStream::LoadFrom(Stream& source) {
  // The buffer is sized from what is left of source, then cut to what Read returned, so a source
  // that delivers less leaves no trailing zeros; a negative remainder gives an empty buffer.
  const std::int64_t rest = source.Size() - source.Position();
  bytes_.assign(static_cast<std::size_t>(std::max<std::int64_t>(rest, 0)), '\0');
  bytes_.resize(source.Read(bytes_.data(), bytes_.size()));
  position_ = 0;
}

} // namespace rtl
