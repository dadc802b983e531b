/*
 * Tests byte order mark detection and the encoding chosen from a file's first bytes, and checks
 * that a missing file raises EIOError.
 */
#include "base/text/FileEncoding.h"

#include "TextFileFixtures.h"
#include "platform/rtl/Exception.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

TEST(FileEncoding, ByteOrderMarkWinsOverSniffingTheFirstBytes) {
  // The std::string literals keep their embedded zero bytes. Without a mark, zeros at the even or
  // odd positions of four bytes choose big- or little-endian UTF-16. Three bytes, a partial mark
  // or empty text fall back to UTF-8, and a UTF-8 mark wins over zeros that follow it.
  const struct {
    std::string Bytes;
    const char* Bom;
    const char* Encoding;
  } cases[] = {
      {"\xEF\xBB\xBF"s, "UTF8_BOM", "UTF-8"},
      {"\xEF\xBB\xBF\0a\0b"s, "UTF8_BOM", "UTF-8"},
      {"\xFF\xFE"
       "a\0"s,
       "UNICODE_LE_BOM", "Unicode"},
      {"\xFE\xFF"s, "UNICODE_BE_BOM", "Unicode Big Endian"},
      {"\0A\0B"s, "EMPTY_BOM", "Unicode Big Endian"},
      {"A\0B\0"s, "EMPTY_BOM", "Unicode"},
      {"\0A\0"s, "EMPTY_BOM", "UTF-8"},
      {"\xEF\xBB"s, "EMPTY_BOM", "UTF-8"},
      {"\xFF"s, "EMPTY_BOM", "UTF-8"},
      {""s, "EMPTY_BOM", "UTF-8"},
      {"plain text"s, "EMPTY_BOM", "UTF-8"},
  };
  testsupport::TempDir dir;
  const std::string file = dir.File("probe.txt");
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Bytes));
    textfixtures::WriteBytes(file, c.Bytes);
    EXPECT_EQ(DetectBOM(file), c.Bom);
    EXPECT_EQ(DetectFileEncoding(file), c.Encoding);
  }
}

TEST(FileEncoding, MissingFileRaisesAnOpenError) {
  testsupport::TempDir dir;
  EXPECT_THROW(DetectFileEncoding(dir.File("missing.txt")), rtl::EIOError);
  EXPECT_THROW(SniffEncoding(dir.File("missing.txt")), rtl::EIOError);
}

} // namespace
