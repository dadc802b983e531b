/*
 * Converts text between UTF-8 and Windows-1252 or UTF-16 in either byte order through iconv,
 * checks that UTF-8 is well formed, handles byte order marks and counts UTF-8 characters. ToUtf8
 * and FromUtf8 pass the input to Iconv, which converts in fixed-size chunks. When iconv stops at
 * input it cannot convert, an InvalidInputHandler may take over that input; this is how the five
 * Windows-1252 bytes without a character pass both ways as C1 controls. UTF-8 input is checked
 * with FirstInvalidUtf8 before anything else, and every failure raises EConvertError naming a byte
 * offset.
 */
#include "platform/rtl/Encoding.h"

#include "platform/rtl/Exception.h"

#include <cerrno>
#include <functional>
#include <iconv.h>

namespace rtl {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LEBom = "\xFF\xFE";
constexpr std::string_view kUtf16BEBom = "\xFE\xFF";
constexpr std::size_t kChunkSize = 4096;

const char* IconvName(TextEncoding encoding) {
  switch (encoding) {
  case TextEncoding::Ansi:
    return "CP1252";
  case TextEncoding::Utf8:
    return "UTF-8";
  case TextEncoding::Utf16LE:
    return "UTF-16LE";
  case TextEncoding::Utf16BE:
    return "UTF-16BE";
  }
  // Reached only for a value outside the listed enumerators.
  return "UTF-8";
}

const char* DisplayName(TextEncoding encoding) {
  return encoding == TextEncoding::Ansi ? "ANSI (Windows-1252)" : IconvName(encoding);
}

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

/// Length of the well-formed UTF-8 sequence at the start of text, or 0 when it is not one.
std::size_t ValidSequenceLength(std::string_view text) {
  // text must not be empty. Bytes past the first are read only after the size check below.
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = at(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  // C0 and C1 could only start overlong forms. Leads from F5 upward and bare continuation bytes
  // fall to the final else.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;  // overlong below U+0800
    if (lead == 0xED) high = 0x9F; // surrogates U+D800..U+DFFF
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;  // overlong below U+10000
    if (lead == 0xF4) high = 0x8F; // above U+10FFFF
  } else {
    return 0;
  }
  // Only the second byte gets the narrowed bounds; later bytes need only be continuation bytes.
  if (text.size() < length || at(1) < low || at(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (!IsContinuation(at(i))) return 0;
  return length;
}

} // namespace

std::size_t FirstInvalidUtf8(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    // A sequence cut off at the end of text reports the offset of its lead byte.
    const std::size_t length = ValidSequenceLength(text.substr(pos));
    if (length == 0) return pos;
    pos += length;
  }
  return std::string_view::npos;
}

namespace {

void RequireValidUtf8(std::string_view text) {
  const std::size_t bad = FirstInvalidUtf8(text);
  if (bad != std::string_view::npos) throw EConvertError("Invalid UTF-8 text at byte " + std::to_string(bad));
}

struct IconvHandle {
  iconv_t cd;
  IconvHandle(const char* to, const char* from) : cd(iconv_open(to, from)) {
    // (iconv_t)-1 is iconv_open's failure value.
    if (cd == reinterpret_cast<iconv_t>(-1))
      throw EConvertError(std::string("No converter from ") + from + " to " + to);
  }
  ~IconvHandle() { iconv_close(cd); }
  // Copying is deleted so that iconv_close runs exactly once per descriptor.
  IconvHandle(const IconvHandle&) = delete;
  IconvHandle& operator=(const IconvHandle&) = delete;
};

/// Handles input that iconv refuses at the start of rest: appends its converted form to out and
/// returns how many bytes it took, or 0 when the input really is invalid.
using InvalidInputHandler = std::function<std::size_t(std::string_view rest, std::string& out)>;

/// Runs iconv over the whole input; failure starts the message for input that cannot be converted.
std::string Iconv(std::string_view input, const char* to, const char* from, const std::string& failure,
                  const InvalidInputHandler& onInvalid) {
  IconvHandle handle(to, from);
  std::string out;
  char buffer[kChunkSize];
  std::size_t pos = 0;
  // Each iconv call converts as much as fits in the buffer. Its output is appended before the
  // error is examined, so everything up to a bad byte is kept.
  while (pos < input.size()) {
    auto* in = const_cast<char*>(input.data() + pos);
    std::size_t inLeft = input.size() - pos;
    char* dst = buffer;
    std::size_t dstLeft = sizeof buffer;
    const std::size_t rc = iconv(handle.cd, &in, &inLeft, &dst, &dstLeft);
    // errno is saved at once, because append may change it.
    const int error = errno;
    out.append(buffer, static_cast<std::size_t>(dst - buffer));
    // inLeft is the number of bytes iconv left unread, so pos lands on the first of them.
    pos = input.size() - inLeft;
    // E2BIG only means the buffer was full, so the loop runs again from the new pos.
    if (rc != static_cast<std::size_t>(-1) || error == E2BIG) continue;
    // Only EILSEQ reaches the handler. Input that ends inside a sequence, or an encoding without a
    // handler, gives taken 0 and raises.
    const std::size_t taken = error == EILSEQ && onInvalid ? onInvalid(input.substr(pos), out) : 0;
    if (taken == 0) throw EConvertError(failure + " at byte " + std::to_string(pos));
    pos += taken;
  }
  return out;
}

/// Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no character in Windows-1252. They read as the C1
/// control characters of the same number (as Windows itself reads them), so no byte is lost and
/// writing the text back gives the same bytes.
bool IsUndefinedAnsiByte(unsigned char byte) {
  return byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
}

std::size_t AnsiUndefinedToUtf8(std::string_view rest, std::string& out) {
  const auto byte = static_cast<unsigned char>(rest[0]);
  if (!IsUndefinedAnsiByte(byte)) return 0;
  // 0xC2 followed by a byte from 0x80 to 0xBF is the two-byte UTF-8 form of the code point with
  // that number. Here that code point is the C1 control.
  out += static_cast<char>(0xC2);
  out += static_cast<char>(byte);
  return 1;
}

std::size_t Utf8ToAnsiUndefined(std::string_view rest, std::string& out) {
  // The exact reverse of AnsiUndefinedToUtf8: two UTF-8 bytes give back the one original byte.
  if (rest.size() < 2 || static_cast<unsigned char>(rest[0]) != 0xC2 ||
      !IsUndefinedAnsiByte(static_cast<unsigned char>(rest[1])))
    return 0;
  out += rest[1];
  return 2;
}

} // namespace

bool IsValidUtf8(std::string_view text) { return FirstInvalidUtf8(text) == std::string_view::npos; }

std::string ToUtf8(std::string_view bytes, TextEncoding encoding) {
  if (encoding == TextEncoding::Utf8) {
    // UTF-8 to UTF-8 skips iconv; the bytes are only validated and copied.
    RequireValidUtf8(bytes);
    return std::string(bytes);
  }
  // UTF-16 gets no handler, so any input iconv refuses raises EConvertError.
  const InvalidInputHandler handler = encoding == TextEncoding::Ansi ? AnsiUndefinedToUtf8 : InvalidInputHandler();
  return Iconv(bytes, "UTF-8", IconvName(encoding), std::string("Invalid ") + DisplayName(encoding) + " text", handler);
}

std::string FromUtf8(std::string_view utf8, TextEncoding encoding) {
  // Checking first makes malformed input report as invalid UTF-8, rather than as a character with
  // no form in the target.
  RequireValidUtf8(utf8);
  if (encoding == TextEncoding::Utf8) return std::string(utf8);
  const InvalidInputHandler handler = encoding == TextEncoding::Ansi ? Utf8ToAnsiUndefined : InvalidInputHandler();
  return Iconv(utf8, IconvName(encoding), "UTF-8", std::string("A character has no ") + DisplayName(encoding) + " form",
               handler);
}

std::string_view ByteOrderMark(TextEncoding encoding) {
  switch (encoding) {
  case TextEncoding::Utf8:
    return kUtf8Bom;
  case TextEncoding::Utf16LE:
    return kUtf16LEBom;
  case TextEncoding::Utf16BE:
    return kUtf16BEBom;
  case TextEncoding::Ansi:
    break;
  }
  // ANSI has no byte order mark, so its mark is an empty view.
  return {};
}

bool DetectByteOrderMark(std::string_view bytes, TextEncoding& encoding, std::size_t& bomLength) {
  // UTF-8 is tried first. When nothing matches, encoding is left unchanged and bomLength is 0.
  for (const TextEncoding candidate : {TextEncoding::Utf8, TextEncoding::Utf16LE, TextEncoding::Utf16BE}) {
    const std::string_view bom = ByteOrderMark(candidate);
    if (bytes.starts_with(bom)) {
      encoding = candidate;
      bomLength = bom.size();
      return true;
    }
  }
  bomLength = 0;
  return false;
}

std::size_t Utf8Length(std::string_view text) {
  std::size_t count = 0;
  for (const char c : text)
    if (!IsContinuation(static_cast<unsigned char>(c))) ++count;
  return count;
}

std::size_t Utf8PrefixBytes(std::string_view text, std::size_t count) {
  // Gives 0 even when text begins with a continuation byte, which the loop below would count past.
  if (count == 0) return 0;
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsContinuation(static_cast<unsigned char>(text[i]))) continue;
    // Stops at the lead byte of character count + 1. For "aéb" with count 2: a is seen at 0, é at
    // 1, its continuation at 2 is skipped, and b at 3 returns 3.
    if (seen == count) return i;
    ++seen;
  }
  // When text has no more than count characters, the whole text is taken.
  return text.size();
}

} // namespace rtl
