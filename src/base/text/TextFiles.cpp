/*
 * Reads, writes and previews text files through rtl file streams. Whole-file loads go through
 * ReadWholeFile, and LoadTextFile also checks for a byte-order mark and decodes to UTF-8.
 * Line-wise reads use TBlockTextReader with a given or detected encoding. PreviewTextFile first
 * counts lines to choose between a whole load and a byte-limited preview of the first lines, and
 * hands caption and text to a viewer the caller supplies. The remaining functions create folders
 * and strip file extensions.
 */
#include "base/text/TextFiles.h"

#include "base/text/BlockTextReader.h"
#include "base/text/FileEncoding.h"
#include "base/text/TxtFileLineCounter.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Encoding.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Stream.h"

#include <filesystem>

namespace {

constexpr bool kEndLinesWithCrLf = true;

void WriteFile(std::string_view text, std::string_view fileName, rtl::FileMode mode) {
  // An empty name returns before any stream is opened.
  if (fileName.empty()) return;
  rtl::FileStream file(fileName, mode);
  file.Write(text.data(), text.size());
}

std::string ReadWholeFile(std::string_view fileName) {
  rtl::FileStream file(fileName, rtl::FileMode::OpenRead);
  rtl::MemoryStream bytes;
  bytes.LoadFrom(file);
  return bytes.Bytes();
}

std::string DecodeByByteOrderMark(const std::string& bytes) {
  rtl::TextEncoding encoding = rtl::TextEncoding::Utf8;
  std::size_t bomLength = 0;
  // Without a mark, DecodeUtf8OrAnsi decides how to read the bytes. With one, the mark is skipped
  // and the rest is converted from the encoding it names.
  if (!rtl::DetectByteOrderMark(bytes, encoding, bomLength)) return DecodeUtf8OrAnsi(bytes);
  return rtl::ToUtf8(std::string_view(bytes).substr(bomLength), encoding);
}

} // namespace

void ReadFirstLines(std::string_view fileName, int count, rtl::StringList& list, std::string_view encodingName) {
  TBlockTextReader reader;
  reader.SetFileName(fileName);
  reader.SetEncoding(encodingName);
  // Reading starts at offset 0, so the lines are the file's first ones.
  reader.Seek(0);
  list.Clear();
  // Stops at count lines or at the end of the file; a count of 0 or less leaves the list empty.
  while (reader.HasNext() && list.Count() < count) {
    reader.Next();
    list.Add(rtl::TrimRight(reader.CurrentLine()));
  }
}

std::string ReadFirstLinesText(std::string_view fileName, int count) {
  rtl::StringList lines;
  ReadFirstLines(fileName, count, lines, DetectFileEncoding(fileName));
  return lines.Text(kEndLinesWithCrLf);
}

void WriteTextFile(std::string_view text, std::string_view fileName) {
  WriteFile(text, fileName, rtl::FileMode::Create);
}

void AppendTextFile(std::string_view text, std::string_view fileName) {
  WriteFile(text, fileName, rtl::FileMode::OpenAppend);
}

std::string CreateEmptyFile(std::string_view fileName) {
  try {
    WriteTextFile("", fileName);
    // An empty result means success. Only rtl::Exception is turned into a message.
    return {};
  } catch (const rtl::Exception& e) {
    return e.Message();
  }
}

std::string LoadTextFile(std::string_view fileName) {
  rtl::StringList lines;
  // The text is split into a string list and joined again with kEndLinesWithCrLf, so each line
  // comes back followed by CR LF.
  lines.SetText(DecodeByByteOrderMark(ReadWholeFile(fileName)));
  return lines.Text(kEndLinesWithCrLf);
}

std::string LoadTextFileUnchanged(std::string_view fileName) {
  std::string bytes = ReadWholeFile(fileName);
  rtl::TextEncoding encoding = rtl::TextEncoding::Utf8;
  std::size_t bomLength = 0;
  if (!rtl::DetectByteOrderMark(bytes, encoding, bomLength)) return bytes;
  // UTF-8 text is taken as it is, whatever bytes it holds; other encodings become UTF-8.
  if (encoding == rtl::TextEncoding::Utf8) return bytes.substr(bomLength);
  return rtl::ToUtf8(std::string_view(bytes).substr(bomLength), encoding);
}

namespace {

/// Cuts text to at most size bytes without splitting a UTF-8 character.
void CutAtCharBoundary(std::string& text, std::size_t size) {
  // Returns early when nothing must be cut. Otherwise size steps back over continuation bytes
  // (10xxxxxx) until the cut lands before a lead byte, which drops any character the limit would
  // split.
  if (text.size() <= size) return;
  while (size > 0 && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80) --size;
  text.resize(size);
}

/// The first count lines as ReadFirstLinesText gives them, but no more than kPreviewByteLimit
/// bytes: a few lines of huge rows would otherwise fill the memory.
std::string ReadPreviewLines(std::string_view fileName, int count) {
  TBlockTextReader reader;
  reader.SetFileName(fileName);
  reader.SetEncoding(DetectFileEncoding(fileName));
  reader.Seek(0);
  std::string text;
  // The byte check runs before each line, so the text can pass the limit by one line until the cut
  // below.
  for (int read = 0; read < count && text.size() < kPreviewByteLimit && reader.HasNext(); ++read) {
    reader.Next();
    text += rtl::TrimRight(reader.CurrentLine());
    text += rtl::CRLF;
  }
  CutAtCharBoundary(text, kPreviewByteLimit);
  return text;
}

} // namespace

void PreviewTextFile(std::string_view fileName, int maximumLines, const TTextViewerProc& showText) {
  const std::int64_t total = CountFileLines(fileName).LineCount;
  // The file is shown whole when maximumLines is 0 or less, or when the file has no more lines
  // than that.
  const bool limited = maximumLines > 0 && maximumLines < total;
  const std::string name(fileName);
  if (limited)
    showText("The first " + std::to_string(maximumLines) + " lines of " + name,
             ReadPreviewLines(fileName, maximumLines) + rtl::CRLF + rtl::CRLF + "..." + rtl::CRLF);
  else
    showText(name, LoadTextFile(fileName));
}

void ForceDirectoriesByParts(std::string_view path) {
  const std::string normalized = rtl::NormalizePath(path);
  // The search starts at 1 so that a leading "/" does not make an empty first prefix. Each prefix
  // ending before a "/" is handled in turn, and the final npos round handles the full path.
  for (std::size_t end = normalized.find('/', 1);; end = normalized.find('/', end + 1)) {
    const std::string prefix = normalized.substr(0, end);
    std::error_code ignored;
    // Errors from both calls go into ignored, and the loop goes on with the next prefix.
    if (!prefix.empty() && !std::filesystem::is_directory(prefix, ignored))
      std::filesystem::create_directory(prefix, ignored);
    if (end == std::string::npos) return;
  }
}

std::string FileNameWithoutExt(std::string_view path) { return RemoveFileExt(rtl::ExtractFileName(path)); }

std::string RemoveFileExt(std::string_view name) {
  // Removes from the end as many bytes as ExtractFileExt returns.
  return std::string(name.substr(0, name.size() - rtl::ExtractFileExt(name).size()));
}
