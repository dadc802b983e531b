#include "platform/rtl/IniFile.h"

#include "platform/rtl/Convert.h"
#include "platform/rtl/Encoding.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Files.h"

#include <optional>
#include <utility>

namespace rtl {

namespace {

constexpr unsigned kNormalFileMode = 0644;

bool IsQuote(char c) { return c == '"' || c == '\''; }

/// The section name when line is a "[name]" header.
std::optional<std::string> SectionHeaderName(std::string_view line) {
  const std::string trimmed = Trim(line);
  const auto close = trimmed.find(']');
  if (trimmed.empty() || trimmed.front() != '[' || close == std::string::npos) return std::nullopt;
  return Trim(std::string_view(trimmed).substr(1, close - 1));
}

/// The key name when line is a "key=value" line.
std::optional<std::string> KeyName(std::string_view line) {
  const auto equals = line.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  std::string key = Trim(line.substr(0, equals));
  if (key.empty()) return std::nullopt;
  return key;
}

/// The value as read: trimmed, then one pair of enclosing quotes removed.
std::string ValueOf(std::string_view line) {
  std::string value = Trim(line.substr(line.find('=') + 1));
  if (value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return value;
}

/// The value as written: wrapped in quotes when reading it back would otherwise trim it or take
/// its own enclosing quotes away.
std::string StoredValue(std::string_view value) {
  if (ValueOf("=" + std::string(value)) == value) return std::string(value);
  return '"' + std::string(value) + '"';
}

/// The lines of one INI file with the look-ups reads and writes share. A file that begins with
/// a byte-order mark (as Windows tools write them) is read in its encoding and written back in it.
class IniLines {
public:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  explicit IniLines(const std::string& fileName) {
    // A folder is no missing file: reading it raises the I/O error that names it.
    if (!FileExists(fileName) && !DirectoryExists(fileName)) return;
    const std::string bytes = ReadFileBytes(fileName);
    std::size_t bomLength = 0;
    hasBom_ = DetectByteOrderMark(bytes, encoding_, bomLength);
    const std::string_view body = std::string_view(bytes).substr(bomLength);
    lines_.SetText(encoding_ == TextEncoding::Utf8 ? std::string(body) : ToUtf8(body, encoding_));
  }

  StringList& Lines() { return lines_; }

  /// The file content for the lines as they are now, in the encoding the file was read in.
  std::string Content() const {
    const std::string text = lines_.Text();
    if (!hasBom_) return text;
    return std::string(ByteOrderMark(encoding_)) + (encoding_ == TextEncoding::Utf8 ? text : FromUtf8(text, encoding_));
  }

  /// Index of the first header of section, or None.
  std::size_t FindSection(std::string_view section) const {
    for (std::size_t i = 0; i < Size(); ++i)
      if (const auto name = SectionHeaderName(Line(i)); name && SameText(*name, section)) return i;
    return kNone;
  }

  /// Index just past the section whose header is at header.
  std::size_t SectionEnd(std::size_t header) const {
    std::size_t i = header + 1;
    while (i < Size() && !SectionHeaderName(Line(i))) ++i;
    return i;
  }

  /// Index of key's first line in section, or None.
  std::size_t FindKey(std::string_view section, std::string_view key) const {
    const std::size_t header = FindSection(section);
    if (header == kNone) return kNone;
    for (std::size_t i = header + 1, end = SectionEnd(header); i < end; ++i)
      if (const auto name = KeyName(Line(i)); name && SameText(*name, key)) return i;
    return kNone;
  }

  /// Calls visit(keyName, lineIndex) for every key line of section, in file order.
  template <typename Visit>
  void ForEachKey(std::string_view section, Visit visit) const {
    const std::size_t header = FindSection(section);
    if (header == kNone) return;
    for (std::size_t i = header + 1, end = SectionEnd(header); i < end; ++i)
      if (const auto name = KeyName(Line(i))) visit(*name, i);
  }

  std::size_t Size() const { return static_cast<std::size_t>(lines_.Count()); }
  const std::string& Line(std::size_t index) const { return lines_[static_cast<int>(index)]; }

private:
  StringList lines_;
  TextEncoding encoding_ = TextEncoding::Utf8;
  bool hasBom_ = false;
};

bool HoldsLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

void CheckWritable(const std::string& fileName, std::string_view section, std::string_view key,
                   std::string_view value) {
  std::string fault;
  if (HoldsLineBreak(section) || HoldsLineBreak(key) || HoldsLineBreak(value))
    fault = "an INI line cannot hold a line break";
  else if (section.find(']') != std::string_view::npos)
    fault = "a section name cannot hold \"]\"";
  else if (const std::string name = Trim(key);
           name.empty() || name.front() == '[' || name.find('=') != std::string::npos)
    fault = "a key name must be non-empty, cannot begin with \"[\" and cannot hold \"=\"";
  if (!fault.empty())
    throw EIOError("Cannot write [" + std::string(section) + "] " + std::string(key) + " to \"" + fileName +
                   "\": " + fault);
}

} // namespace

IniFile::IniFile(std::string fileName, Access access) : fileName_(NormalizePath(fileName)), access_(access) {}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const {
  IniLines ini(fileName_);
  const std::size_t line = ini.FindKey(section, key);
  return line == IniLines::kNone ? std::string(defaultValue) : ValueOf(ini.Line(line));
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int defaultValue) const {
  return StrToIntDef(ReadString(section, key, ""), defaultValue);
}

std::int64_t IniFile::ReadInt64(std::string_view section, std::string_view key, std::int64_t defaultValue) const {
  return StrToInt64Def(ReadString(section, key, ""), defaultValue);
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const {
  const std::string value = ReadString(section, key, "");
  return value.empty() ? defaultValue : value.front() == '1';
}

std::string IniFile::ReadRawString(std::string_view section, std::string_view key,
                                   std::string_view defaultValue) const {
  IniLines ini(fileName_);
  const std::size_t line = ini.FindKey(section, key);
  if (line == IniLines::kNone) return std::string(defaultValue);
  const std::string& text = ini.Line(line);
  return Trim(std::string_view(text).substr(text.find('=') + 1));
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  WriteStoredValue(section, key, StoredValue(value), value);
}

void IniFile::WriteRawString(std::string_view section, std::string_view key, std::string_view value) {
  WriteStoredValue(section, key, std::string(value), value);
}

void IniFile::WriteStoredValue(std::string_view section, std::string_view key, const std::string& stored,
                               std::string_view value) {
  CheckWritable(fileName_, section, key, value);
  IniLines ini(fileName_);
  auto& lines = ini.Lines();
  std::string entry = std::string(key) + "=" + stored;
  if (const std::size_t line = ini.FindKey(section, key); line != IniLines::kNone) {
    lines[static_cast<int>(line)] = std::move(entry);
  } else if (const std::size_t header = ini.FindSection(section); header != IniLines::kNone) {
    // After the section's last non-blank line, so the blank line before the next section stays.
    std::size_t insertAt = ini.SectionEnd(header);
    while (insertAt > header + 1 && Trim(ini.Line(insertAt - 1)).empty()) --insertAt;
    lines.Insert(static_cast<int>(insertAt), std::move(entry));
  } else {
    if (!lines.Empty() && !Trim(ini.Line(ini.Size() - 1)).empty()) lines.Add("");
    lines.Add("[" + std::string(section) + "]");
    lines.Add(std::move(entry));
  }
  Save(ini.Content());
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, std::int64_t value) {
  WriteString(section, key, IntToStr(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, BoolToStr(value, false));
}

bool IniFile::SectionExists(std::string_view section) const {
  return IniLines(fileName_).FindSection(section) != IniLines::kNone;
}

bool IniFile::ValueExists(std::string_view section, std::string_view key) const {
  return IniLines(fileName_).FindKey(section, key) != IniLines::kNone;
}

void IniFile::ReadSections(StringList& sections) const {
  sections.Clear();
  IniLines ini(fileName_);
  for (const std::string& line : ini.Lines())
    if (const auto name = SectionHeaderName(line); name && sections.IndexOf(*name) < 0) sections.Add(*name);
}

void IniFile::ReadSection(std::string_view section, StringList& keys) const {
  keys.Clear();
  IniLines(fileName_).ForEachKey(section, [&](const std::string& name, std::size_t) { keys.Add(name); });
}

void IniFile::ReadSectionValues(std::string_view section, StringList& values) const {
  values.Clear();
  const IniLines ini(fileName_);
  ini.ForEachKey(section,
                 [&](const std::string& name, std::size_t line) { values.Add(name + "=" + ValueOf(ini.Line(line))); });
}

void IniFile::EraseSection(std::string_view section) {
  IniLines ini(fileName_);
  auto& lines = ini.Lines();
  bool erased = false;
  for (std::size_t header; (header = ini.FindSection(section)) != IniLines::kNone; erased = true)
    for (std::size_t count = ini.SectionEnd(header) - header; count > 0; --count)
      lines.Delete(static_cast<int>(header));
  if (erased) Save(ini.Content());
}

// Every line of the key goes, so that a duplicate further down cannot take the deleted value's place.
void IniFile::DeleteKey(std::string_view section, std::string_view key) {
  IniLines ini(fileName_);
  bool deleted = false;
  for (std::size_t line; (line = ini.FindKey(section, key)) != IniLines::kNone; deleted = true)
    ini.Lines().Delete(static_cast<int>(line));
  if (deleted) Save(ini.Content());
}

void IniFile::Save(const std::string& content) {
  const std::string folder = ExtractFilePath(fileName_);
  if (!folder.empty()) ForceDirectories(folder);
  if (access_ == Access::Private)
    WritePrivateFileAtomically(fileName_, content);
  else
    WriteFileAtomically(fileName_, content, kNormalFileMode);
}

} // namespace rtl
