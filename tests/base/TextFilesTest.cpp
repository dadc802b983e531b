/*
 * Tests the text file helpers on real files in a temporary folder. They cover name trimming,
 * folder creation, byte-exact writing and appending, loading with line-break and encoding
 * handling, and a preview that hands a caption and text to a callback.
 */
#include "base/text/TextFiles.h"

#include "TextFileFixtures.h"
#include "platform/rtl/Exception.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using textfixtures::ReadBytes;
using textfixtures::WriteBytes;

// Only the last extension goes, so archive.tar.gz keeps .tar.
TEST(TextFiles, RemoveFileExtStripsOnlyTheTrailingExtension) {
  const struct {
    const char* Name;
    const char* Expected;
  } cases[] = {
      {"a.txt.b.txt", "a.txt.b"}, {"a.txt", "a"}, {"a", "a"}, {"archive.tar.gz", "archive.tar"}, {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(RemoveFileExt(c.Name), c.Expected);
  }
}

TEST(TextFiles, FileNameWithoutExtTakesTheNameAfterEitherSeparator) {
  EXPECT_EQ(FileNameWithoutExt("/data/in.d/report.2024.csv"), "report.2024");
  EXPECT_EQ(FileNameWithoutExt("C:\\data\\orders.txt"), "orders");
  EXPECT_EQ(FileNameWithoutExt("noext"), "noext");
}

TEST(TextFiles, ForceDirectoriesByPartsCreatesEveryMissingFolderAndIgnoresFailures) {
  testsupport::TempDir dir;
  const std::string root = dir.Path().generic_string();
  // A path that mixes both separators and ends in one still creates a, b and c.
  ForceDirectoriesByParts(root + "/a\\b/c/");
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "a" / "b" / "c"));

  WriteBytes(dir.File("file"), "x");
  // A file standing where a folder should be stops creation without an exception.
  EXPECT_NO_THROW(ForceDirectoriesByParts(root + "/file/sub"));
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "file" / "sub"));
}

TEST(TextFiles, WriteAndAppendKeepEveryByte) {
  testsupport::TempDir dir;
  const std::string file = dir.File("out.txt");
  WriteTextFile("old text that is longer", file);
  // The shorter second write truncates the old text, and NUL and CR bytes survive.
  WriteTextFile(std::string("a\r\nb\0c", 6), file);
  AppendTextFile("\xFF\n", file);
  EXPECT_EQ(ReadBytes(file), std::string("a\r\nb\0c\xFF\n", 8));

  // Appending to a file that does not exist creates it.
  AppendTextFile("new", dir.File("new.txt"));
  EXPECT_EQ(ReadBytes(dir.File("new.txt")), "new");

  // An empty file name is ignored, while a missing folder makes both calls throw EIOError.
  EXPECT_NO_THROW(WriteTextFile("ignored", ""));
  EXPECT_NO_THROW(AppendTextFile("ignored", ""));
  EXPECT_THROW(WriteTextFile("x", dir.File("missing/out.txt")), rtl::EIOError);
  EXPECT_THROW(AppendTextFile("x", dir.File("missing/out.txt")), rtl::EIOError);
}

TEST(TextFiles, CreateEmptyFileTruncatesOrReportsTheError) {
  testsupport::TempDir dir;
  const std::string file = dir.File("empty.txt");
  WriteBytes(file, "content");
  // Success gives an empty string, and a failure gives a message naming the path.
  EXPECT_EQ(CreateEmptyFile(file), "");
  EXPECT_EQ(ReadBytes(file), "");

  const std::string message = CreateEmptyFile(dir.File("missing/empty.txt"));
  EXPECT_NE(message.find("missing/empty.txt"), std::string::npos) << message;
}

TEST(TextFiles, LoadTextFileEndsEveryLineWithCrLfAndDecodesByByteOrderMark) {
  testsupport::TempDir dir;
  const std::string file = dir.File("load.txt");
  const struct {
    const char* Name;
    std::string Bytes;
    const char* Expected;
  } cases[] = {
      {"LF", "a\nb", "a\r\nb\r\n"},
      {"mixed", "a\r\n\rb\n", "a\r\n\r\nb\r\n"},
      {"empty", "", ""},
      {"UTF-8 BOM",
       "\xEF\xBB\xBF"
       "\xC3\xBC\n",
       "\xC3\xBC\r\n"},
      {"UTF-16 LE BOM", textfixtures::Utf16Bytes(u"\uFEFF\u00FC\r\nb", false), "\xC3\xBC\r\nb\r\n"},
      {"Windows-1252 without BOM",
       "Gr\xF6\xDF"
       "e\n\x80",
       "Gr\xC3\xB6\xC3\x9F"
       "e\r\n\xE2\x82\xAC\r\n"},
  };
  // Every line ends in CRLF, the last one included, and a lone CR counts as a break, so
  // "a\r\n\rb\n" gives three lines. Text without a mark is read as Windows-1252 and comes back in
  // UTF-8, as does UTF-16 with a mark.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteBytes(file, c.Bytes);
    EXPECT_EQ(LoadTextFile(file), c.Expected);
  }
  EXPECT_THROW(LoadTextFile(dir.File("missing.txt")), rtl::EIOError);
}

TEST(TextFiles, LoadTextFileUnchangedKeepsEveryByteButTheByteOrderMark) {
  testsupport::TempDir dir;
  const std::string file = dir.File("script.sql");
  using namespace std::string_literals;
  const std::string bytes = "insert into t values ('a\nb\r\nc\rd', '\xF6\0\xFF');\n\n  \r\nend"s;
  const struct {
    const char* Name;
    std::string Bytes;
    std::string Expected;
  } cases[] = {
      {"no mark", bytes, bytes},
      {"UTF-8 mark", "\xEF\xBB\xBF" + bytes, bytes},
      {"UTF-16 LE mark", textfixtures::Utf16Bytes(u"\uFEFF'\u00FC\n\r\n'", false), "'\xC3\xBC\n\r\n'"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteBytes(file, c.Bytes);
    // Line breaks, NUL and other bytes stay as stored and only the mark is removed, but UTF-16
    // text is still turned into UTF-8.
    EXPECT_EQ(LoadTextFileUnchanged(file), c.Expected);
  }
  EXPECT_THROW(LoadTextFileUnchanged(dir.File("missing.txt")), rtl::EIOError);
}

TEST(TextFiles, PreviewShowsTheFirstLinesOnlyWhenTheFileHasMore) {
  testsupport::TempDir dir;
  const std::string file = dir.File("script.sql");
  WriteBytes(file, "one;  \nTWO;\nthree;\n");
  const struct {
    int Maximum;
    std::string Caption;
    std::string Text;
  } cases[] = {
      {2, "The first 2 lines of " + file, "one;\r\nTWO;\r\n\r\n\r\n...\r\n"},
      {3, file, "one;  \r\nTWO;\r\nthree;\r\n"},
      {0, file, "one;  \r\nTWO;\r\nthree;\r\n"},
  };
  // When the file has more lines than Maximum, the caption says so. The shown lines then lose
  // trailing blanks and are followed by two empty lines and "...". With Maximum 3 or 0, the whole
  // file is shown under the plain path, with only CRLF endings added.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Maximum);
    std::string caption, text;
    PreviewTextFile(file, c.Maximum, [&](const std::string& shownCaption, const std::string& shownText) {
      caption = shownCaption;
      text = shownText;
    });
    EXPECT_EQ(caption, c.Caption);
    EXPECT_EQ(text, c.Text);
  }
}

} // namespace
