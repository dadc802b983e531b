/*
 * Checks the rtl text-encoding routines: strict UTF-8 validation, conversion in both directions
 * between UTF-8 and the Ansi, UTF-16LE and UTF-16BE byte forms, byte order mark detection, and
 * counting UTF-8 code points. Conversions raise EConvertError on ill-formed input or on a
 * character the target cannot hold, and the message gives the byte offset. Hex renders byte
 * strings for traces and comparisons, so NUL and high bytes stay visible in failure messages.
 */
#include "platform/rtl/Encoding.h"

#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
using rtl::TextEncoding;

// Each byte becomes two uppercase hex digits and a space: for 0xC3, the high nibble 12 gives "C",
// the low nibble 3 gives "3", and the output is "C3 ".
std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
    out += ' ';
  }
  return out;
}

struct Utf8Case {
  std::string bytes;
  bool valid;
};

TEST(Encoding, Utf8ValidationIsStrict) {
  // The s suffix builds std::string literals, which keep embedded NUL bytes that a plain char
  // pointer literal would cut off. Overlong forms, surrogates, values above U+10FFFF, stray
  // continuations and cut sequences are all refused.
  const std::vector<Utf8Case> cases = {
      {"", true},
      {"abc", true},
      {"\xC3\xA9", true},         // U+00E9
      {"\xE2\x82\xAC", true},     // U+20AC
      {"\xED\x9F\xBF", true},     // U+D7FF, last before the surrogates
      {"\xEE\x80\x80", true},     // U+E000, first after them
      {"\xF0\x9F\x98\x80", true}, // U+1F600
      {"\xF4\x8F\xBF\xBF", true}, // U+10FFFF
      {"a\0b"s, true},
      {"\xC0\x80", false},         // overlong NUL
      {"\xC1\xBF", false},         // overlong
      {"\xE0\x80\xAF", false},     // overlong
      {"\xF0\x8F\xBF\xBF", false}, // overlong
      {"\xED\xA0\x80", false},     // high surrogate
      {"\xED\xBF\xBF", false},     // low surrogate
      {"\xF4\x90\x80\x80", false}, // above U+10FFFF
      {"\xF5\x80\x80\x80", false},
      {"\xFF", false},
      {"\x80", false},  // continuation without a lead
      {"a\xC3", false}, // cut at the end
      {"\xE2\x82", false},
      {"\xC3\x28", false}, // lead without continuation
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Hex(c.bytes));
    EXPECT_EQ(rtl::IsValidUtf8(c.bytes), c.valid);
    // Converting UTF-8 to UTF-8 still validates: valid input comes back unchanged and invalid
    // input raises.
    if (c.valid) {
      EXPECT_EQ(rtl::ToUtf8(c.bytes, TextEncoding::Utf8), c.bytes);
    } else {
      EXPECT_THROW(rtl::ToUtf8(c.bytes, TextEncoding::Utf8), rtl::EConvertError);
    }
  }
}

struct RoundTripCase {
  std::string utf8;
  TextEncoding encoding;
  std::string encoded;
};

TEST(Encoding, ConvertsBothWaysWithoutLoss) {
  const std::vector<RoundTripCase> cases = {
      {"Caf\xC3\xA9 \xE2\x82\xAC", TextEncoding::Ansi, "Caf\xE9 \x80"},
      {"\xC5\xB8\xC5\xBD\xE2\x80\x9C", TextEncoding::Ansi, "\x9F\x8E\x93"},
      // The five bytes Windows-1252 leaves undefined read as the C1 controls of the same number.
      {"\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D", TextEncoding::Ansi, "\x81\x8D\x8F\x90\x9D"},
      {"a\0b"s, TextEncoding::Ansi, "a\0b"s},
      {"A\xF0\x9F\x98\x80", TextEncoding::Utf16LE, "A\0\x3D\xD8\x00\xDE"s},
      {"A\xF0\x9F\x98\x80", TextEncoding::Utf16BE, "\0A\xD8\x3D\xDE\x00"s},
      {"\xC3\xA9\xE2\x82\xAC", TextEncoding::Utf16LE, "\xE9\x00\xAC\x20"s},
      {"\xF4\x8F\xBF\xBF", TextEncoding::Utf16BE, "\xDB\xFF\xDF\xFF"},
      {"A\xF0\x9F\x98\x80", TextEncoding::Utf8, "A\xF0\x9F\x98\x80"},
      {"", TextEncoding::Utf16LE, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Hex(c.encoded));
    // Each pair is checked both ways, so FromUtf8 and ToUtf8 must be exact inverses for every
    // case, including the empty string.
    EXPECT_EQ(Hex(rtl::FromUtf8(c.utf8, c.encoding)), Hex(c.encoded));
    EXPECT_EQ(Hex(rtl::ToUtf8(c.encoded, c.encoding)), Hex(c.utf8));
  }
}

TEST(Encoding, LongTextCrossesConversionBuffers) {
  std::string utf8;
  for (int i = 0; i < 5000; ++i) utf8 += "x\xF0\x9F\x98\x80\xC3\xA9";
  const std::string utf16 = rtl::FromUtf8(utf8, TextEncoding::Utf16BE);
  // The size check fixes the UTF-16 form at 8 bytes per repetition, and the round trip shows that
  // no character was lost or split anywhere along the long text.
  EXPECT_EQ(utf16.size(), 5000u * 8);
  EXPECT_EQ(rtl::ToUtf8(utf16, TextEncoding::Utf16BE), utf8);
}

struct InvalidCase {
  std::string bytes;
  TextEncoding encoding;
};

// Decoding raises on UTF-16 that is not whole code units or has badly paired surrogates. Encoding
// raises on UTF-8 that is ill-formed, or on a character the target cannot express, even when the
// target is UTF-8.
TEST(Encoding, InvalidInputRaises) {
  const std::vector<InvalidCase> decoding = {
      {"\x3D\xD8"
       "A\0"s,
       TextEncoding::Utf16LE},                      // high surrogate without its low half
      {"\x00\xDE"s, TextEncoding::Utf16LE},         // low surrogate alone
      {"\x3D\xD8"s, TextEncoding::Utf16LE},         // cut after a high surrogate
      {"A\0B"s, TextEncoding::Utf16LE},             // odd byte count
      {"\xDC\x00\xD8\x3D"s, TextEncoding::Utf16BE}, // halves in the wrong order
  };
  for (const auto& c : decoding) {
    SCOPED_TRACE(Hex(c.bytes));
    EXPECT_THROW(rtl::ToUtf8(c.bytes, c.encoding), rtl::EConvertError);
  }
  const std::vector<InvalidCase> encoding = {
      {"\xF0\x9F\x98\x80", TextEncoding::Ansi}, // no Windows-1252 form
      {"\xC4\x89", TextEncoding::Ansi},         // U+0109
      {"\xC2\x80", TextEncoding::Ansi},         // U+0080 is not the euro sign's byte
      {"\xED\xA0\x80", TextEncoding::Utf16LE},  // an encoded surrogate is no character
      {"\xC0\x80", TextEncoding::Utf16BE},      {"a\xE2\x82", TextEncoding::Utf8},
  };
  for (const auto& c : encoding) {
    SCOPED_TRACE(Hex(c.bytes));
    EXPECT_THROW(rtl::FromUtf8(c.bytes, c.encoding), rtl::EConvertError);
  }
}

// The offset is zero-based: "ab" takes bytes 0 and 1, so the bad sequence starts at byte 2.
TEST(Encoding, ErrorNamesTheOffendingByte) {
  try {
    rtl::ToUtf8("ab\xC0\x80", TextEncoding::Utf8);
    FAIL() << "no exception";
  } catch (const rtl::EConvertError& e) {
    EXPECT_NE(std::string(e.what()).find("byte 2"), std::string::npos) << e.what();
  }
}

struct BomCase {
  std::string bytes;
  bool found;
  TextEncoding encoding;
  std::size_t length;
};

TEST(Encoding, DetectsByteOrderMarks) {
  const std::vector<BomCase> cases = {
      {"\xEF\xBB\xBFx", true, TextEncoding::Utf8, 3},
      {"\xFF\xFEx\0"s, true, TextEncoding::Utf16LE, 2},
      {"\xFE\xFF\0x"s, true, TextEncoding::Utf16BE, 2},
      {"\xEF\xBB", false, TextEncoding::Ansi, 0},
      {"abc", false, TextEncoding::Ansi, 0},
      {"", false, TextEncoding::Ansi, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Hex(c.bytes));
    TextEncoding encoding = TextEncoding::Ansi;
    // The outputs start as Ansi and 99, so the test can see that a miss sets the length to 0 and
    // the encoding to Ansi; the first two bytes of the UTF-8 mark alone do not count as a match.
    std::size_t length = 99;
    EXPECT_EQ(rtl::DetectByteOrderMark(c.bytes, encoding, length), c.found);
    EXPECT_EQ(encoding, c.encoding);
    EXPECT_EQ(length, c.length);
    if (c.found) {
      // ByteOrderMark returns exactly the bytes detection consumed, so writing it back reproduces
      // the start of the file.
      EXPECT_EQ(rtl::ByteOrderMark(encoding), c.bytes.substr(0, length));
    }
  }
  EXPECT_EQ(rtl::ByteOrderMark(TextEncoding::Ansi), "");
}

struct LengthCase {
  std::string text;
  std::size_t codePoints;
  std::size_t count;
  std::size_t prefixBytes;
};

// Utf8PrefixBytes gives the byte length of the first count code points and never ends inside a
// sequence. On mixed, counts 1 and 2 give 2 and 2 + 3 = 5 bytes, and any count past the end gives
// all 9.
TEST(Encoding, CountsCodePointsAndNeverSplitsASequence) {
  const std::string mixed = "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"; // 2 + 3 + 4 bytes
  const std::vector<LengthCase> cases = {
      {"", 0, 3, 0},
      {"abc", 3, 2, 2},
      {mixed, 3, 0, 0},
      {mixed, 3, 1, 2},
      {mixed, 3, 2, 5},
      {mixed, 3, 3, 9},
      {mixed, 3, 10, 9},
      {"a\xF0\x9F\x98\x80"
       "b",
       3, 2, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Hex(c.text) + "count " + std::to_string(c.count));
    EXPECT_EQ(rtl::Utf8Length(c.text), c.codePoints);
    EXPECT_EQ(rtl::Utf8PrefixBytes(c.text, c.count), c.prefixBytes);
  }
}

} // namespace
