/*
 * Drives TSqlWriter directly against a temporary file and compares the exact bytes it writes. The
 * tests cover the character-set line and byte-order mark for each encoding, the quoting of text
 * values, and the delete that Replace puts first. They also cover how fixed and auto-detect date
 * formats render, and check that a row with a value the script cannot hold leaves no insert
 * behind. Each test sets the encoding, file name and table structure, then calls BeforeWork, then
 * BeginRecord, SetValue and Write for each row, and finally AfterWork.
 */
#include "convert/files/SqlWriter.h"

#include "base/log/Clock.h"
#include "formats/TableStruct.h"
#include "platform/rtl/Encoding.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Files.h"
#include "support/TempDir.h"
#include "support/WriteRows.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

// Prefix of every insert for table t with both columns listed, as the writer spells it, including
// the CR LF inside the statement.
const std::string kInsert = "insert into `t` (`a`,`b`) \r\n  values (";

class SqlWriterTest : public ::testing::Test {
protected:
  /// A script of table t (a text, b integer) with the rows given, each a value of a or nothing.
  std::string Script(const std::string& encoding, const std::string& loadType, const std::vector<std::string>& rows) {
    dbtest::DescribeTable(structure_, "MySQL", "t", loadType,
                          {{"a", dac::FieldType::ftString}, {"b", dac::FieldType::ftInteger}});
    TSqlWriter writer;
    writer.SetEncoding(encoding);
    writer.SetFileName(file_, SystemClock());
    writer.SetTableStruct(structure_);
    writer.BeforeWork();
    for (const std::string& value : rows) {
      writer.BeginRecord();
      writer.SetValue(0, value); // b, beyond the reader's columns, receives nothing
      writer.Write();
    }
    writer.AfterWork();
    return rtl::ReadFileBytes(file_);
  }

  testsupport::TempDir dir_;
  // Initialised from dir_, so dir_ must stay declared above it, since members are constructed in
  // declaration order.
  const std::string file_ = dir_.File("out.sql");
  TTableStruct structure_;
};

// UTF-16 scripts are applied after converting them to UTF-8, where the client needs the line
// as much as in a script written in UTF-8.
TEST_F(SqlWriterTest, EveryMysqlScriptTellsItsCharacterSetAfterTheMark) {
  // Ends with the first letter of the first insert, so the UTF-16 cases also check that the
  // statement after the character-set line uses the same encoding.
  const std::string kStart = "SET NAMES utf8mb4;\r\ni";
  const std::string kUtf16Notice =
      "The mysql client reads UTF-8; convert this file with iconv -f UTF-16 -t UTF-8 before applying it.";
  const struct {
    std::string encoding;
    std::string start;
    std::string notice;
  } cases[] = {
      {"ANSI", "SET NAMES utf8mb4;\r\n", ""},
      {"utf-8", "SET NAMES utf8mb4;\r\n", ""},
      {"UTF-8 + BOM", "\xEF\xBB\xBFSET NAMES utf8mb4;\r\n", ""},
      {"Unicode", "\xFF\xFE" + rtl::FromUtf8(kStart, rtl::TextEncoding::Utf16LE), kUtf16Notice},
      {"Unicode Big Endian", "\xFE\xFF" + rtl::FromUtf8(kStart, rtl::TextEncoding::Utf16BE), kUtf16Notice},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.encoding);
    const std::string script = Script(c.encoding, "Append", {"x"});
    EXPECT_EQ(script.substr(0, c.start.size()), c.start);
    EXPECT_EQ(TSqlWriter::ClientNotice("MySQL", c.encoding), c.notice);
  }
  // The notice depends on the dialect: SQLite gets none, even for UTF-16.
  EXPECT_EQ(TSqlWriter::ClientNotice("SQLite", "Unicode"), "");
  // Single quotes are doubled and the four-byte character is kept as it is. Text holding a
  // backslash is written as a hex literal with a _utf8mb4 introducer, and b, never set, becomes
  // null.
  EXPECT_EQ(Script("UTF-8", "Append", {"a'&b", "\xF0\x9F\x98\x80", "a\\b"}),
            "SET NAMES utf8mb4;\r\n" + kInsert + "'a''&b',null) ;\r\n" + kInsert + "'\xF0\x9F\x98\x80',null) ;\r\n" +
                kInsert + "_utf8mb4 X'615C62',null) ;\r\n");
}

TEST_F(SqlWriterTest, ReplaceEmptiesTheTableFirst) {
  EXPECT_EQ(Script("UTF-8", "Replace", {"x"}),
            "SET NAMES utf8mb4;\r\ndelete from `t`;\r\n" + kInsert + "'x',null) ;\r\n");
}

TEST_F(SqlWriterTest, ChosenDateFormatsStayAndOnlyAutoDetectIsDetectedFromTheSamples) {
  dbtest::DescribeTable(structure_, "MySQL", "t", "Append",
                        {{"d", dac::FieldType::ftDate}, {"e", dac::FieldType::ftDateTime}});
  // Fixed to day first, so 01/02/2024 is written as 2024-02-01.
  structure_.DateFormats.Add("d=dd/mm/yyyy");
  structure_.DateFormats.Add("e=auto detect");
  TSqlWriter writer;
  writer.SetEncoding("UTF-8");
  writer.SetFileName(file_, SystemClock());
  writer.SetTableStruct(structure_);
  ASSERT_TRUE(writer.NeedReadSourceSample());
  // Both parts of these days could be months: detection would be free to read them either way.
  writer.ReadSourceSample({{"01/02/2024", "2024-01-02 03:04:05"}, {"03/04/2024", "2024-05-06 07:08:09"}});
  writer.BeforeWork();
  writer.BeginRecord();
  writer.SetValue(0, "01/02/2024");
  writer.SetValue(1, "2024-01-02 03:04:05");
  writer.Write();
  writer.AfterWork();
  // Read by its chosen format, day first, every date is written in the one form MySQL reads.
  EXPECT_EQ(
      rtl::ReadFileBytes(file_),
      "SET NAMES utf8mb4;\r\ninsert into `t` (`d`,`e`) \r\n  values "
      "(str_to_date('2024-02-01','%Y-%m-%d %H:%i:%s.%f'),str_to_date('2024-01-02 03:04:05','%Y-%m-%d "
      "%H:%i:%s.%f')) ;\r\n");
}

TEST_F(SqlWriterTest, AValueTheScriptCannotHoldRejectsItsRowAndWritesNothingOfIt) {
  dbtest::DescribeTable(structure_, "MySQL", "t", "Append",
                        {{"a", dac::FieldType::ftString}, {"b", dac::FieldType::ftInteger}});
  for (const std::string encoding : {"UTF-8", "Unicode"}) {
    SCOPED_TRACE(encoding);
    TSqlWriter writer;
    writer.SetEncoding(encoding);
    writer.SetFileName(file_, SystemClock());
    writer.SetTableStruct(structure_);
    writer.BeforeWork();
    writer.BeginRecord();
    writer.SetValue(0, "\xFF\xFE");
    // In both encodings, Write rejects these bytes with a database error.
    EXPECT_THROW(writer.Write(), rtl::EDatabaseError);
    writer.BeginRecord();
    writer.SetValue(0, "ok");
    // The integer column refuses 12abc already in SetValue, before Write is reached.
    EXPECT_THROW(writer.SetValue(1, "12abc"), rtl::Exception);
    writer.AfterWork();
    const std::string script = rtl::ReadFileBytes(file_);
    EXPECT_EQ(script.find("insert"), std::string::npos);
    // The s suffix keeps the NUL bytes in the string, so this looks for the UTF-16LE form of the
    // same word.
    EXPECT_EQ(script.find("i\0n\0s\0"s), std::string::npos);
  }
}

} // namespace
