#pragma once

#include "platform/rtl/StringList.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace rtl {

/// An INI file with the platform rules the system's settings and session files rely on:
/// sections and keys match ignoring ASCII case; values are read trimmed and without one
/// pair of enclosing quotes; a missing file, section or key reads as the default, while a
/// folder in the file's place raises EIOError. Every read sees the file as it is on disk now.
/// Every write rewrites the whole file at once (a temporary file beside it, renamed over it),
/// creating its folder first; a value
/// replaces the key in place, or is appended to its section, or the section is appended. A file
/// that begins with a byte-order mark is read in that encoding and rewritten in it.
class IniFile {
public:
  enum class Access { Normal, Private };

  /// Private files (credentials) are created with mode 0600 and kept so on every rewrite.
  explicit IniFile(std::string fileName, Access access = Access::Normal);

  const std::string& FileName() const noexcept { return fileName_; }

  std::string ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
  /// A value that is not a decimal integer gives the default.
  int ReadInteger(std::string_view section, std::string_view key, int defaultValue) const;
  std::int64_t ReadInt64(std::string_view section, std::string_view key, std::int64_t defaultValue) const;
  /// True when the value's first character is "1"; the default when the key is missing or empty.
  bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;

  /// The value trimmed only, its quotes kept: for values that carry quoting of their own.
  std::string ReadRawString(std::string_view section, std::string_view key, std::string_view defaultValue) const;

  /// Raises EIOError for a value holding a line break and when the file cannot be written. A value
  /// that reading would trim or unquote is written in quotes, so it reads back as it was given.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  /// Writes value exactly as given, never wrapped in quotes; the pair of ReadRawString.
  void WriteRawString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, std::int64_t value);
  /// Writes "1" or "0".
  void WriteBool(std::string_view section, std::string_view key, bool value);

  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  /// The section names, in file order.
  void ReadSections(StringList& sections) const;
  /// The key names of one section, in file order.
  void ReadSection(std::string_view section, StringList& keys) const;
  /// The "key=value" lines of one section, in file order, values as read.
  void ReadSectionValues(std::string_view section, StringList& values) const;

  void EraseSection(std::string_view section);
  void DeleteKey(std::string_view section, std::string_view key);

private:
  /// Writes key=stored; value is what the checks look at.
  void WriteStoredValue(std::string_view section, std::string_view key, const std::string& stored,
                        std::string_view value);
  /// Writes content as the whole new file.
  void Save(const std::string& content);

  std::string fileName_;
  Access access_;
};

} // namespace rtl
