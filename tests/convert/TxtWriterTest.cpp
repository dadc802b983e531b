/*
 * Tests drive a TTxtWriter through its settings, then BeforeWork, one record of BeginRecord,
 * SetValue and Write, then AfterWork, and compare the file's raw bytes. Encoding names are matched
 * ignoring case, and each name picks a byte-order mark and a byte width; an unknown name is
 * refused as soon as SetEncoding is called. Further tests cover an existing file being kept as
 * ".bak" while missing folders are created, date macros in the name being expanded from the clock
 * given to SetFileName, and a value the encoding cannot hold being refused at Write without
 * leaving part of its line.
 */
#include "convert/files/TxtWriter.h"

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Files.h"
#include "support/ErrorText.h"
#include "support/FakeClock.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

// Writes a header "a","b" and one row ("é", "😀") in the encoding; returns the file's bytes.
std::string WriteSample(const std::string& fileName, const std::string& encoding) {
  // Settings come first, then BeforeWork, records and AfterWork; the date-macro test shows the
  // file exists after BeforeWork and AfterWork even with no record.
  TTxtWriter writer;
  writer.SetEncoding(encoding);
  writer.SetFileName(fileName, SystemClock());
  writer.SetDelimiter(",");
  writer.SetQuote('"');
  writer.SetHasHeader(true);
  rtl::StringList names;
  names.Add("a");
  names.Add("b");
  writer.SetFieldNames(names);
  writer.BeforeWork();
  writer.BeginRecord();
  writer.SetValue(0, "\xC3\xA9");
  writer.SetValue(1, "\xF0\x9F\x98\x80");
  writer.Write();
  writer.AfterWork();
  return rtl::ReadFileBytes(fileName);
}

// "ANSI" expects the same bytes as UTF-8 here; only "UTF-8 + BOM" and the two UTF-16 names put a
// mark before the text.
TEST(TxtWriter, WritesMarkAndTextBytesOfEachEncodingMatchedIgnoringCase) {
  const std::string utf8 = "\"a\",\"b\"\r\n\"\xC3\xA9\",\"\xF0\x9F\x98\x80\"\r\n";
  // The s suffix keeps the embedded zero bytes; a plain literal would end the string at the first
  // \0.
  const std::string utf16le = "\"\0a\0\"\0,\0\"\0b\0\"\0\r\0\n\0\"\0\xE9\0\"\0,\0\"\0\x3D\xD8\x00\xDE\"\0\r\0\n\0"s;
  const std::string utf16be = "\0\"\0a\0\"\0,\0\"\0b\0\"\0\r\0\n\0\"\0\xE9\0\"\0,\0\"\xD8\x3D\xDE\x00\0\"\0\r\0\n"s;
  const struct {
    std::string encoding;
    std::string bytes;
  } cases[] = {
      {"ANSI", utf8},
      {"UTF-8", utf8},
      {"utf-8", utf8},
      {"UTF-8 + BOM", "\xEF\xBB\xBF" + utf8},
      {"Unicode", "\xFF\xFE" + utf16le},
      {"UNICODE BIG ENDIAN", "\xFE\xFF" + utf16be},
  };
  // Each encoding writes its own file name, so no case finds an earlier file to move aside.
  testsupport::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.encoding);
    EXPECT_EQ(WriteSample(dir.File(c.encoding + ".csv"), c.encoding), c.bytes);
  }
}

// "UTF8" is refused although "utf-8" is taken, so matching ignores case but not spelling; the
// empty name is also quoted in the message.
TEST(TxtWriter, EmptyOrUnknownEncodingIsRefusedNamingIt) {
  for (const std::string name : {"", "UTF8", "Latin-1"}) {
    TTxtWriter writer;
    const std::string error = ErrorOf([&] { writer.SetEncoding(name); });
    EXPECT_NE(error.find("Unknown file encoding \"" + name + "\""), std::string::npos) << error;
  }
}

// Neither folder exists yet, so the first write shows them being created. The second write
// replaces the ".bak" holding "oldest" with "previous", so only one backup is kept.
TEST(TxtWriter, ExistingFileMovesToBakAndFolderIsCreated) {
  testsupport::TempDir dir;
  const std::string file = dir.File("sub/deeper/out.csv");
  WriteSample(file, "UTF-8");
  rtl::WriteFileAtomically(file + ".bak", "oldest");
  rtl::WriteFileAtomically(file, "previous");
  WriteSample(file, "UTF-8");
  EXPECT_EQ(rtl::ReadFileBytes(file + ".bak"), "previous");
  EXPECT_EQ(rtl::ReadFileBytes(file).substr(0, 9), "\"a\",\"b\"\r\n");
}

TEST(TxtWriter, DateMacrosInTheNameAreExpandedWhenTheNameIsSet) {
  testsupport::FakeClock clock(rtl::EncodeDate(2031, 7, 4));
  testsupport::TempDir dir;
  TTxtWriter writer;
  writer.SetFileName(dir.File("out_#yyyy##mm##dd#.csv"), clock);
  EXPECT_EQ(writer.GetFileName(), dir.File("out_20310704.csv"));
  EXPECT_EQ(writer.GetDescription(), "To File: " + dir.File("out_20310704.csv"));
  writer.SetEncoding("UTF-8");
  writer.BeforeWork();
  writer.AfterWork();
  EXPECT_TRUE(rtl::FileExists(dir.File("out_20310704.csv")));
}

// No header is asked for, so the only bytes before the row would be the mark.
TEST(TxtWriter, ValueUtf16CannotHoldIsRefusedAndNothingOfItsLineIsWritten) {
  testsupport::TempDir dir;
  TTxtWriter writer;
  writer.SetEncoding("Unicode");
  writer.SetFileName(dir.File("out.csv"), SystemClock());
  writer.SetQuote('"');
  rtl::StringList names;
  names.Add("a");
  writer.SetFieldNames(names);
  writer.BeforeWork();
  writer.BeginRecord();
  writer.SetValue(0, "\xFF\xFE bad");
  EXPECT_THROW(writer.Write(), rtl::EConvertError);
  // AfterWork still runs after the failed Write, and the file then holds only the mark: nothing of
  // the refused row reached it.
  writer.AfterWork();
  EXPECT_EQ(rtl::ReadFileBytes(dir.File("out.csv")), "\xFF\xFE");
}

} // namespace
