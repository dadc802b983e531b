/*
 * Works out a text file's encoding from its byte-order mark, or from four sniffed bytes when there
 * is no mark. It maps encoding names to rtl decoders and looks up the encodings the writers
 * support. DetectFileEncoding chains DetectBOM into EncodingNameFromBOM, or falls back to
 * SniffEncoding. Each probe reopens the file through ReadHead.
 */
#include "base/text/FileEncoding.h"

#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Stream.h"

#include <array>

namespace {

constexpr std::size_t kBomProbeLength = 3;
constexpr std::size_t kSniffLength = 4;

std::string ReadHead(std::string_view fileName, std::size_t count) {
  rtl::FileStream file(fileName, rtl::FileMode::OpenRead);
  std::string head(count, '\0');
  // A file shorter than count yields only the bytes it has, so an empty file gives "" and no mark
  // is detected.
  head.resize(file.Read(head.data(), count));
  return head;
}

} // namespace

std::string DetectBOM(std::string_view fileName) {
  const std::string head = ReadHead(fileName, kBomProbeLength);
  // The three-byte mark must fill the whole head. The two-byte marks are matched as prefixes
  // because a third byte follows them.
  if (head == "\xEF\xBB\xBF") return std::string(kUtf8Bom);
  if (head.starts_with("\xFE\xFF")) return std::string(kUnicodeBeBom);
  if (head.starts_with("\xFF\xFE")) return std::string(kUnicodeLeBom);
  return std::string(kEmptyBom);
}

std::string EncodingNameFromBOM(std::string_view bomName) {
  if (bomName == kUnicodeLeBom) return std::string(kEncodingUnicode);
  if (bomName == kUnicodeBeBom) return std::string(kEncodingUnicodeBigEndian);
  // Both the UTF-8 mark and kEmptyBom fall through to "UTF-8".
  return std::string(kEncodingUtf8);
}

std::string SniffEncoding(std::string_view fileName) {
  const std::string head = ReadHead(fileName, kSniffLength);
  // Files under four bytes are not sniffed.
  if (head.size() < kSniffLength) return std::string(kEncodingUtf8);
  // The big-endian test comes first, so four zero bytes count as big endian. "A\0B\0" has zeros
  // only at 1 and 3 and gives "Unicode".
  if (head[0] == '\0' && head[2] == '\0') return std::string(kEncodingUnicodeBigEndian);
  if (head[1] == '\0' && head[3] == '\0') return std::string(kEncodingUnicode);
  return std::string(kEncodingUtf8);
}

std::string DetectFileEncoding(std::string_view fileName) {
  const std::string bom = DetectBOM(fileName);
  return bom != kEmptyBom ? EncodingNameFromBOM(bom) : SniffEncoding(fileName);
}

rtl::TextEncoding TextEncodingFromName(std::string_view encodingName) {
  if (encodingName == kEncodingUnicode) return rtl::TextEncoding::Utf16LE;
  if (encodingName == kEncodingUnicodeBigEndian) return rtl::TextEncoding::Utf16BE;
  return rtl::TextEncoding::Utf8;
}

std::string DecodeUtf8OrAnsi(std::string_view bytes) {
  // The choice covers the whole input: a single invalid sequence sends all of bytes through the
  // ANSI decoder.
  if (rtl::IsValidUtf8(bytes)) return std::string(bytes);
  return rtl::ToUtf8(bytes, rtl::TextEncoding::Ansi);
}

const TWriteEncoding& WriteEncodingOfName(std::string_view encodingName) {
  // The function-local static outlives every call, so the returned reference stays valid. "ANSI"
  // and "UTF-8" carry neither a mark nor a text encoding, so both write the bytes as held.
  static const std::array<TWriteEncoding, 5> kWriteEncodings{{
      {"ANSI", "", std::nullopt},
      {kEncodingUtf8, "", std::nullopt},
      {"UTF-8 + BOM", "\xEF\xBB\xBF", std::nullopt},
      {kEncodingUnicode, "\xFF\xFE", rtl::TextEncoding::Utf16LE},
      {kEncodingUnicodeBigEndian, "\xFE\xFF", rtl::TextEncoding::Utf16BE},
  }};
  for (const TWriteEncoding& encoding : kWriteEncodings)
    if (rtl::SameText(encoding.Name, encodingName)) return encoding;
  throw rtl::EConvertError("Unknown file encoding \"" + std::string(encodingName) +
                           "\": choose ANSI, UTF-8, UTF-8 + BOM, Unicode or Unicode Big Endian.");
}
