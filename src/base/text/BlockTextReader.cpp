#include "base/text/BlockTextReader.h"

#include "base/log/Log.h"
#include "base/text/FileEncoding.h"

#include <algorithm>

namespace {

// A UTF-8 sequence's three continuation bytes and a CR, or a UTF-16 surrogate and a CR.
constexpr std::int64_t kMaxBackUp = 4;
constexpr char16_t kLineFeed = u'\n';
constexpr char16_t kCarriageReturn = u'\r';

bool IsUtf8Continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

} // namespace

TBlockTextReader::TBlockTextReader(TBlockReaderSizes sizes)
    : FSizes(sizes), FMemoryStream(std::make_unique<rtl::MemoryStream>()) {
  FSizes.BlockSize = std::max(FSizes.BlockSize, TBlockReaderSizes::kProbeLength);
}

void TBlockTextReader::SetFileName(std::string_view fileName) {
  FFileName = fileName;
  FBOMName = DetectBOM(fileName);
  SetEncoding(kEncodingAutoDetect);
  FFileStream.reset();
  FFileStream = std::make_unique<rtl::FileStream>(fileName, rtl::FileMode::OpenRead);
  FFileSize = FFileStream->Size();
  if (FFileSize < FSizes.InMemoryLimit) {
    FMemoryStream->LoadFrom(*FFileStream);
    FStream = FMemoryStream.get();
  } else {
    FStream = FFileStream.get();
  }
  FPartialLine = false;
  FLineIndex = 0;
  FLineCount = 0;
  FLineNumber = 0;
}

void TBlockTextReader::SetEncoding(std::string_view encodingName) {
  FEncodingName = encodingName.empty() || encodingName == kEncodingAutoDetect ? EncodingNameFromBOM(FBOMName)
                                                                              : std::string(encodingName);
  TLog::GetDefaultLogger().Debug("BlockTextReader EncodingName " + FEncodingName);
  FEncoding = TextEncodingFromName(FEncodingName);
}

void TBlockTextReader::Seek(std::int64_t position) { FStream->SetPosition(position); }

bool TBlockTextReader::HasNext() { return FLineIndex < FLineCount || FStream->Position() < FFileSize; }

void TBlockTextReader::Next() {
  // The last line of a block may go on in the next one, so it waits until that block is read;
  // a line longer than a block takes as many blocks as it needs.
  while (FStream->Position() < FFileSize && (FLineCount == 0 || FLineIndex >= FLineCount - 1)) ReadBlock();
  FCurrentLine = FLineIndex < FLines.Count() ? FLines[FLineIndex] : std::string();
  ++FLineIndex;
  ++FLineNumber;
}

void TBlockTextReader::ReadBlock() {
  const bool wasPartial = FPartialLine;
  const bool hasTail = FLineCount > 0;
  std::string tail = hasTail ? std::move(FLines[FLineCount - 1]) : std::string();

  const std::int64_t start = FStream->Position();
  const std::int64_t wanted = std::min(FSizes.BlockSize + TBlockReaderSizes::kProbeLength, FFileSize - start);
  FBuffer.resize(static_cast<std::size_t>(wanted));
  FBuffer.resize(FStream->Read(FBuffer.data(), FBuffer.size()));
  const auto available = static_cast<std::int64_t>(FBuffer.size());
  // When no more than the probe follows the block, the block takes the rest of the file.
  const bool reachesEnd = available < wanted || start + available >= FFileSize;
  if (reachesEnd) FFileSize = start + available; // a file cut short since it was opened ends here
  const std::int64_t length = reachesEnd ? available : BlockEnd(start);
  FPartialLine = !reachesEnd && !EndsWithLineBreak(length);
  FStream->SetPosition(start + length);

  std::string text = Decode(std::string_view(FBuffer).substr(0, static_cast<std::size_t>(length)));
  const std::string_view bom = rtl::ByteOrderMark(rtl::TextEncoding::Utf8);
  if (start == 0 && text.starts_with(bom)) text.erase(0, bom.size());
  FLines.SetText(text);
  if (FLines.Empty() && !text.empty()) FLines.Add(std::string());
  if (hasTail) {
    if (wasPartial && !FLines.Empty())
      FLines[0] = tail + FLines[0];
    else
      FLines.Insert(0, std::move(tail));
  }
  FLineIndex = 0;
  FLineCount = FLines.Count();
}

// The block end backs up from the nominal block size until it falls neither inside a character
// nor between the CR and LF of one line break; the probe bytes after it make that visible.
std::int64_t TBlockTextReader::BlockEnd(std::int64_t start) const {
  const std::int64_t unit = UnitSize();
  std::int64_t end = FSizes.BlockSize - (start + FSizes.BlockSize) % unit;
  for (std::int64_t backedUp = 0; backedUp < kMaxBackUp && SplitsCharacterOrLineBreak(end); backedUp += unit)
    end -= unit;
  return end;
}

int TBlockTextReader::UnitSize() const noexcept { return FEncoding == rtl::TextEncoding::Utf8 ? 1 : 2; }

namespace {

char16_t Utf16Unit(const std::string& bytes, std::int64_t offset, bool bigEndian) {
  const auto first = static_cast<unsigned char>(bytes[static_cast<std::size_t>(offset)]);
  const auto second = static_cast<unsigned char>(bytes[static_cast<std::size_t>(offset) + 1]);
  return static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
}

} // namespace

bool TBlockTextReader::SplitsCharacterOrLineBreak(std::int64_t offset) const {
  if (FEncoding == rtl::TextEncoding::Utf8) {
    const char at = FBuffer[static_cast<std::size_t>(offset)];
    return IsUtf8Continuation(at) || (FBuffer[static_cast<std::size_t>(offset) - 1] == '\r' && at == '\n');
  }
  const bool bigEndian = FEncoding == rtl::TextEncoding::Utf16BE;
  const char16_t before = Utf16Unit(FBuffer, offset - 2, bigEndian);
  return IsHighSurrogate(before) || (before == kCarriageReturn && Utf16Unit(FBuffer, offset, bigEndian) == kLineFeed);
}

bool TBlockTextReader::EndsWithLineBreak(std::int64_t length) const {
  const std::int64_t unit = UnitSize();
  if (length < unit) return false;
  const char16_t last = unit == 1 ? static_cast<char16_t>(FBuffer[static_cast<std::size_t>(length) - 1])
                                  : Utf16Unit(FBuffer, length - 2, FEncoding == rtl::TextEncoding::Utf16BE);
  return last == kLineFeed || last == kCarriageReturn;
}

std::string TBlockTextReader::Decode(std::string_view bytes) const {
  if (FEncoding != rtl::TextEncoding::Utf8) return rtl::ToUtf8(bytes, FEncoding);
  return DecodeUtf8OrAnsi(bytes);
}
