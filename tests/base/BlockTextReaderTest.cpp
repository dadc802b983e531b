/*
 * Tests a block-wise text file reader by writing byte files to a temporary folder and comparing
 * what it yields with the expected lines or text. Line reading calls SetFileName, SetEncoding and
 * Seek(0) before the HasNext/Next loop. One sample text, encoded four ways, is read at every block
 * size to catch line breaks and characters split across block ends. Other tests cover encoding
 * detection, removal of the byte order mark, the first-lines helpers and the debug log of the
 * chosen encoding.
 */
#include "base/text/BlockTextReader.h"

#include "TextFileFixtures.h"
#include "base/log/Log.h"
#include "base/log/MemoryLogAppender.h"
#include "base/text/TextFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using textfixtures::Utf16Bytes;
using textfixtures::WriteBytes;

// Also checks that LineNumber equals the number of lines delivered, so a skipped or repeated line
// fails here even if the list looks right.
std::vector<std::string> ReadAllLines(const std::string& file, TBlockReaderSizes sizes,
                                      std::string_view encoding = "Auto Detect") {
  TBlockTextReader reader(sizes);
  reader.SetFileName(file);
  reader.SetEncoding(encoding);
  reader.Seek(0);
  std::vector<std::string> lines;
  while (reader.HasNext()) {
    reader.Next();
    lines.push_back(reader.CurrentLine());
  }
  EXPECT_EQ(reader.LineNumber(), static_cast<int>(lines.size()));
  return lines;
}

// Two-, three- and four-byte UTF-8 characters (ü, €, 𝄞), CR LF, LF and CR breaks, an empty line.
const std::u16string kText = u"alpha\r\n\u00FCber \u20AC5 \U0001D11E\r\n\r\ngamma\rdelta\n\u03B5\u03B5\u03B5\r\nend";
// CR LF, LF and a lone CR all end a line. The doubled CR LF gives the empty line, and "end" is
// delivered though no break follows it.
const std::vector<std::string> kLines = {"alpha", "über €5 𝄞", "", "gamma", "delta", "εεε", "end"};

// Encodes UTF-16 as UTF-8 on its own, merging a high surrogate with the unit after it: 0xD834 and
// 0xDD1E give 0x10000 + (0x34 << 10) + 0x11E = 0x1D11E, a four-byte character. The input must hold
// only whole surrogate pairs.
std::string Utf8Of(std::u16string_view text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF) c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    if (c < 0x80) {
      bytes += static_cast<char>(c);
    } else if (c < 0x800) {
      bytes += static_cast<char>(0xC0 | (c >> 6));
      bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      bytes += static_cast<char>(0xE0 | (c >> 12));
      bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      bytes += static_cast<char>(0xF0 | (c >> 18));
      bytes += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      bytes += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return bytes;
}

struct EncodedFile {
  const char* Name;
  std::string Bytes;
};

std::vector<EncodedFile> EncodedTexts() {
  return {
      {"UTF-8", Utf8Of(kText)},
      {"UTF-8 with BOM", "\xEF\xBB\xBF" + Utf8Of(kText)},
      {"UTF-16 LE with BOM", Utf16Bytes(u"\uFEFF" + kText, false)},
      {"UTF-16 BE with BOM", Utf16Bytes(u"\uFEFF" + kText, true)},
  };
}

TEST(BlockTextReader, EveryBlockEndDeliversExactlyTheLinesOfTheFile) {
  testsupport::TempDir dir;
  const std::string file = dir.File("blocks.txt");
  for (const auto& encoded : EncodedTexts()) {
    WriteBytes(file, encoded.Bytes);
    const auto size = static_cast<std::int64_t>(encoded.Bytes.size());
    // From the probe length on, every byte position ends the first block in some run, including
    // positions inside a character or between CR and LF.
    for (std::int64_t blockSize = TBlockReaderSizes::kProbeLength; blockSize <= size; ++blockSize) {
      // A limit of 0 reads from the file rather than from memory, and both paths must give the
      // same lines.
      for (const std::int64_t inMemoryLimit : {TBlockReaderSizes::kInMemoryLimit, std::int64_t{0}}) {
        SCOPED_TRACE(std::string(encoded.Name) + ", block " + std::to_string(blockSize) +
                     (inMemoryLimit == 0 ? ", from the file" : ", from memory"));
        EXPECT_EQ(ReadAllLines(file, {.BlockSize = blockSize, .InMemoryLimit = inMemoryLimit}), kLines);
      }
    }
  }
}

TEST(BlockTextReader, BlockEndBetweenCrAndLfOrInsideACharacterKeepsTheLine) {
  testsupport::TempDir dir;
  const std::string file = dir.File("split.txt");
  // With block size 8, "0123456\r" fills the first block, so its LF opens the next one. The euro
  // sign starts at byte 7 and the clef at byte 6, so each straddles byte 8.
  const struct {
    const char* Name;
    std::string Bytes;
    std::int64_t BlockSize;
    std::vector<std::string> Lines;
  } cases[] = {
      {"CR | LF", "0123456\r\nabcdefghij\r\nxyz", 8, {"0123456", "abcdefghij", "xyz"}},
      {"CR | LF twice", "0123456\r\n0123456\r\n0123456\r\nend", 8, {"0123456", "0123456", "0123456", "end"}},
      {"inside €",
       "0123456\xE2\x82\xAC"
       "abcdefgh\n",
       8,
       {"0123456€abcdefgh"}},
      {"inside 𝄞",
       "012345\xF0\x9D\x84\x9E"
       "abcdefghi",
       8,
       {"012345𝄞abcdefghi"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteBytes(file, c.Bytes);
    EXPECT_EQ(ReadAllLines(file, {.BlockSize = c.BlockSize}), c.Lines);
  }
}

// UTF-16 without a mark and Windows-1252 bytes must also decode to the same UTF-8.
// ReadFirstLinesText keeps the CR LF breaks in its result.
TEST(BlockTextReader, EveryEncodingDecodesToTheSameUtf8Text) {
  const std::u16string text = u"Gr\u00FC\u00DFe, caf\u00E9 \u2013 \u201Cquoted\u201D \u20AC5\r\nzweite Zeile\r\n";
  const std::string expected = "Grüße, café – “quoted” €5\r\nzweite Zeile\r\n";
  const EncodedFile files[] = {
      {"UTF-8", Utf8Of(text)},
      {"UTF-8 with BOM", "\xEF\xBB\xBF" + Utf8Of(text)},
      {"UTF-16 LE with BOM", Utf16Bytes(u"\uFEFF" + text, false)},
      {"UTF-16 BE with BOM", Utf16Bytes(u"\uFEFF" + text, true)},
      {"UTF-16 LE", Utf16Bytes(text, false)},
      {"UTF-16 BE", Utf16Bytes(text, true)},
      {"Windows-1252", "Gr\xFC\xDF"
                       "e, caf\xE9 \x96 \x93quoted\x94 \x80"
                       "5\r\nzweite Zeile\r\n"},
  };
  testsupport::TempDir dir;
  const std::string file = dir.File("encoded.txt");
  for (const auto& f : files) {
    SCOPED_TRACE(f.Name);
    WriteBytes(file, f.Bytes);
    EXPECT_EQ(ReadFirstLinesText(file, 10), expected);
  }
}

// Only the mark at offset 0 is removed; the same bytes later in a line stay part of it.
TEST(BlockTextReader, OnlyAByteOrderMarkAtTheVeryStartIsDropped) {
  testsupport::TempDir dir;
  const std::string file = dir.File("feff.txt");
  WriteBytes(file, "\xEF\xBB\xBF"
                   "a\xEF\xBB\xBF"
                   "b\r\nc\xEF\xBB\xBF");
  EXPECT_EQ(ReadAllLines(file, {}), (std::vector<std::string>{"a\xEF\xBB\xBF"
                                                              "b",
                                                              "c\xEF\xBB\xBF"}));
  WriteBytes(file, "x\xEF\xBB\xBFy");
  EXPECT_EQ(ReadAllLines(file, {}), (std::vector<std::string>{"x\xEF\xBB\xBFy"}));
}

// The second call yields four entries, not six, so the list is replaced rather than appended to.
// Trailing blanks are cut and leading ones kept, and the mark is dropped under "UTF-8" as well as
// under "Auto Detect".
TEST(BlockTextReader, FirstLinesStopAtTheCountAndLoseTrailingBlanks) {
  testsupport::TempDir dir;
  const std::string file = dir.File("first.txt");
  WriteBytes(file, "\xEF\xBB\xBF"
                   "one \t\r\n  two  \r\nthree\r\nfour\r\n");
  rtl::StringList lines;
  ReadFirstLines(file, 2, lines, "Auto Detect");
  EXPECT_EQ(lines, (rtl::StringList{"one", "  two"}));
  ReadFirstLines(file, 10, lines, "UTF-8");
  EXPECT_EQ(lines, (rtl::StringList{"one", "  two", "three", "four"}));
}

// The file has a big-endian mark but UTF-8 is requested. Both the detected name and the requested
// name must be logged at debug level while the reader is set up.
TEST(BlockTextReader, ChosenEncodingIsLoggedOnTheGlobalLogger) {
  testsupport::TempDir dir;
  const std::string file = dir.File("logged.txt");
  WriteBytes(file, Utf16Bytes(u"\uFEFFa", true));
  TMemoryLogAppender log;
  TLog::GetDefaultLogger().AddAppender(log);
  TBlockTextReader reader;
  reader.SetFileName(file);
  reader.SetEncoding("UTF-8");
  TLog::GetDefaultLogger().RemoveAppender(log);
  const std::string text = log.GetText();
  EXPECT_NE(text.find("[debug]\tBlockTextReader EncodingName Unicode Big Endian\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[debug]\tBlockTextReader EncodingName UTF-8\n"), std::string::npos) << text;
}

} // namespace
