#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rtl {

enum class SeekOrigin { Begin, Current, End };

/// A byte stream with a position, read and written in whole calls.
class Stream {
public:
  virtual ~Stream() = default;

  /// Reads up to count bytes; returns how many were read (0 at the end).
  virtual std::size_t Read(void* buffer, std::size_t count) = 0;
  /// Writes all count bytes or raises EIOError.
  virtual std::size_t Write(const void* buffer, std::size_t count) = 0;
  /// Returns the new position.
  virtual std::int64_t Seek(std::int64_t offset, SeekOrigin origin) = 0;

  std::int64_t Position() { return Seek(0, SeekOrigin::Current); }
  void SetPosition(std::int64_t position) { Seek(position, SeekOrigin::Begin); }
  std::int64_t Size();
};

enum class FileMode {
  OpenRead,  ///< an existing file, read only
  Create,    ///< a new or truncated file, read and write
  OpenAppend ///< an existing file or a new one, positioned at its end
};

/// A file on disk. Movable, not copyable; the descriptor is closed on destruction.
class FileStream : public Stream {
public:
  /// Raises EIOError ("Cannot open file ..." / "Cannot create file ...") when the file cannot be opened.
  FileStream(std::string_view path, FileMode mode);
  ~FileStream() override;
  FileStream(FileStream&& other) noexcept;
  FileStream& operator=(FileStream&& other) noexcept;
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  std::size_t Read(void* buffer, std::size_t count) override;
  std::size_t Write(const void* buffer, std::size_t count) override;
  std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;

  const std::string& FileName() const noexcept { return path_; }

private:
  std::string path_;
  int fd_ = -1;
};

/// Bytes held in memory.
class MemoryStream : public Stream {
public:
  std::size_t Read(void* buffer, std::size_t count) override;
  std::size_t Write(const void* buffer, std::size_t count) override;
  std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;

  /// Replaces the contents with the rest of source, from its position on; the position becomes 0.
  void LoadFrom(Stream& source);
  const std::string& Bytes() const noexcept { return bytes_; }

private:
  std::string bytes_;
  std::int64_t position_ = 0;
};

} // namespace rtl
