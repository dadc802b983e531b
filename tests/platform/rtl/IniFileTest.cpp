/*
 * Checks rtl::IniFile, which reads and writes the sections and key=value lines of a settings file.
 * Each read loads the file as it is on disk at that moment, matches sections and keys without
 * regard to case, and trims and unquotes values; a missing file, section or key gives the caller's
 * default. Each write rewrites the whole file with "\n" line ends, keeping comments, blank lines
 * and any byte order mark with its encoding, and creating missing folders. Text a line cannot hold
 * raises EIOError and leaves the file untouched. Private access keeps the file at mode 0600.
 */
#include "platform/rtl/IniFile.h"

#include "platform/rtl/Encoding.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Files.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

// Each test gets its own temporary folder; Path, WriteRaw and Raw reach settings.ini there byte
// for byte, bypassing IniFile.
class IniFileTest : public testing::Test {
protected:
  std::string Path() const { return dir_.File("settings.ini"); }
  // WriteFileAtomically leaves a new file at 0644, which the private-mode test asserts before
  // narrowing it.
  void WriteRaw(const std::string& text) const { rtl::WriteFileAtomically(Path(), text); }
  std::string Raw() const { return rtl::ReadFileBytes(Path()); }

  testsupport::TempDir dir_;
};

unsigned FileMode(const std::string& path) {
  // Zero-initialised, so a failed stat gives mode 0; only the permission bits are kept.
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_mode & 0777;
}

} // namespace

TEST_F(IniFileTest, SectionsAndKeysMatchIgnoringCase) {
  WriteRaw("[Load]\nFileName=a.db\n[SourceDB]\nServer=db1\n");
  const rtl::IniFile ini(Path());
  EXPECT_EQ(ini.ReadString("load", "FILENAME", "?"), "a.db");
  EXPECT_EQ(ini.ReadString("SOURCEDB", "server", "?"), "db1");
  EXPECT_EQ(ini.ReadString("Load", "Server", "?"), "?"); // keys belong to their own section
  EXPECT_TRUE(ini.SectionExists("sourcedb"));
  EXPECT_TRUE(ini.ValueExists("LOAD", "filename"));
}

struct ValueCase {
  const char* line;
  const char* value;
};
void PrintTo(const ValueCase& c, std::ostream* os) { *os << testing::PrintToString(std::string(c.line)); }

class IniFileValue : public testing::TestWithParam<ValueCase> {};

// Blanks and tabs around the key and value are trimmed, then one pair of matching quotes is
// removed, keeping the spaces inside. Mismatched quotes or a lone quote stay, and only the first
// "=" splits the line, so "k=a=b" reads "a=b".
TEST_P(IniFileValue, IsTrimmedAndLosesOnePairOfEnclosingQuotes) {
  testsupport::TempDir dir;
  rtl::WriteFileAtomically(dir.File("v.ini"), std::string("[S]\n") + GetParam().line + "\n");
  EXPECT_EQ(rtl::IniFile(dir.File("v.ini")).ReadString("S", "k", "?"), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Cases, IniFileValue,
                         testing::Values(ValueCase{"k=v", "v"}, ValueCase{"  k  =  v w \t", "v w"},
                                         ValueCase{"k=\"quoted\"", "quoted"}, ValueCase{"k='single'", "single"},
                                         ValueCase{"k=\"\"two\"\"", "\"two\""}, ValueCase{"k=\"mixed'", "\"mixed'"},
                                         ValueCase{"k=\"", "\""}, ValueCase{"k=\"\"", ""},
                                         ValueCase{"k= \" padded \" ", " padded "}, ValueCase{"k=a=b", "a=b"},
                                         ValueCase{"k=", ""}));

TEST_F(IniFileTest, MissingFileSectionOrKeyGivesTheDefault) {
  const rtl::IniFile missing(dir_.File("none/missing.ini"));
  EXPECT_EQ(missing.ReadString("S", "k", "dflt"), "dflt");
  EXPECT_EQ(missing.ReadInteger("S", "k", 7), 7);
  EXPECT_FALSE(missing.SectionExists("S"));
  EXPECT_FALSE(std::filesystem::exists(dir_.Path() / "none")); // reading creates nothing

  // A key before the first section header belongs to no section, and a key is found only under its
  // own section.
  WriteRaw("k=outside any section\n[S]\nother=1\n");
  const rtl::IniFile ini(Path());
  EXPECT_EQ(ini.ReadString("S", "k", "dflt"), "dflt");
  EXPECT_EQ(ini.ReadString("T", "other", "dflt"), "dflt");
}

// A folder where the file should be is not treated as a missing file: reads raise EIOError, and
// the message includes the path.
TEST_F(IniFileTest, AFolderInTheFilesPlaceIsAnIOErrorNamingIt) {
  std::filesystem::create_directory(Path());
  const rtl::IniFile ini(Path());
  rtl::StringList sections;
  EXPECT_THROW(ini.ReadSections(sections), rtl::EIOError);
  try {
    ini.ReadString("S", "k", "dflt");
    ADD_FAILURE() << "no exception";
  } catch (const rtl::EIOError& e) {
    EXPECT_NE(e.Message().find(Path()), std::string::npos) << e.Message();
  }
}

class IniFileLineEnds : public testing::TestWithParam<const char*> {};

TEST_P(IniFileLineEnds, ReadsAcceptEveryLineBreakKind) {
  testsupport::TempDir dir;
  const std::string br = GetParam();
  // There is no final line break, so the last key also checks that the end of the file ends a
  // line.
  rtl::WriteFileAtomically(dir.File("e.ini"), "[A]" + br + "x=1" + br + "y=2" + br + "[B]" + br + "x=3");
  const rtl::IniFile ini(dir.File("e.ini"));
  EXPECT_EQ(ini.ReadString("A", "x", ""), "1");
  EXPECT_EQ(ini.ReadString("A", "y", ""), "2");
  EXPECT_EQ(ini.ReadString("B", "x", ""), "3");
}

INSTANTIATE_TEST_SUITE_P(Cases, IniFileLineEnds, testing::Values("\r\n", "\n", "\r"));

// Every line is rewritten with "\n". A replaced key takes the spelling of the write ("Y" for "y").
// A new key goes after the section's last key rather than after its trailing blank line, and a new
// section is appended after a blank line.
TEST_F(IniFileTest, WriteKeepsOtherKeysAndRewritesWholeFile) {
  WriteRaw("; settings\r\n[A]\r\nx=1\r\ny=2\r\n\r\n[B]\r\nz=3\r\n");
  rtl::IniFile ini(Path());

  ini.WriteString("a", "Y", "20"); // replaced in place
  EXPECT_EQ(Raw(), "; settings\n[A]\nx=1\nY=20\n\n[B]\nz=3\n");

  ini.WriteString("A", "w", "4"); // appended to its section, before the blank line
  EXPECT_EQ(Raw(), "; settings\n[A]\nx=1\nY=20\nw=4\n\n[B]\nz=3\n");

  ini.WriteInteger("C", "n", -5); // new section at the end
  EXPECT_EQ(Raw(), "; settings\n[A]\nx=1\nY=20\nw=4\n\n[B]\nz=3\n\n[C]\nn=-5\n");

  EXPECT_EQ(ini.ReadString("A", "x", ""), "1");
  EXPECT_EQ(ini.ReadString("B", "z", ""), "3");
}

TEST_F(IniFileTest, WriteCreatesTheFileAndItsFolders) {
  const std::string path = dir_.File("deep/er/new.ini");
  rtl::IniFile ini(path);
  // Bools are written as 1 and 0, and the missing folders are created along with the file.
  ini.WriteBool("S", "flag", true);
  ini.WriteBool("S", "off", false);
  EXPECT_EQ(rtl::ReadFileBytes(path), "[S]\nflag=1\noff=0\n");
  EXPECT_EQ(FileMode(path), 0644u);
}

TEST_F(IniFileTest, TextThatAnIniLineCannotHoldIsRefusedAndTheFileIsUntouched) {
  WriteRaw("[S]\nk=old\n");
  rtl::IniFile ini(Path());
  const struct {
    const char* section;
    const char* key;
    const char* value;
  } refused[] = {{"S", "k", "line\nbreak"}, {"S", "k", "cr\rhere"}, {"S", "k\n", "v"}, {"S\r\n[X]", "k", "v"},
                 {"S]", "k", "v"},          {"S", "a=b", "v"},      {"S", "", "v"},    {"S", " [X]", "v"}};
  // Each entry would break the line structure: a line break, a "]" or "=" in a name, an empty key,
  // or a key that trims to a section header. After all eight attempts the file is unchanged.
  for (const auto& r : refused) {
    SCOPED_TRACE(testing::PrintToString(std::string(r.section) + "|" + r.key + "|" + r.value));
    EXPECT_THROW(ini.WriteString(r.section, r.key, r.value), rtl::EIOError);
  }
  EXPECT_EQ(Raw(), "[S]\nk=old\n");
}

// A new private file is created at 0600 and stays so after further writes; an existing 0644 file
// is narrowed to 0600 by its first write.
TEST_F(IniFileTest, PrivateFileIsCreatedAndKeptAtMode0600) {
  rtl::IniFile created(dir_.File("logon.ini"), rtl::IniFile::Access::Private);
  created.WriteString("SourceDB", "Password", "secret");
  EXPECT_EQ(FileMode(created.FileName()), 0600u);
  created.WriteString("SourceDB", "User", "me");
  EXPECT_EQ(FileMode(created.FileName()), 0600u);

  WriteRaw("[SourceDB]\n"); // an existing, readable-by-all file
  ASSERT_EQ(FileMode(Path()), 0644u);
  rtl::IniFile existing(Path(), rtl::IniFile::Access::Private);
  existing.WriteString("SourceDB", "Password", "secret");
  EXPECT_EQ(FileMode(Path()), 0600u);
}

// The reader keeps no cached copy, so changes made through another IniFile, or written straight to
// disk, show up at its next read.
TEST_F(IniFileTest, ReadsSeeTheFileAsItIsOnDiskNow) {
  WriteRaw("[S]\nk=1\n");
  const rtl::IniFile reader(Path());
  EXPECT_EQ(reader.ReadString("S", "k", ""), "1");
  rtl::IniFile(Path()).WriteString("S", "k", "2");
  EXPECT_EQ(reader.ReadString("S", "k", ""), "2");
  WriteRaw("[S]\nk=3\n");
  EXPECT_EQ(reader.ReadString("S", "k", ""), "3");
}

// Only a value whose first character is "1" reads true, so "10" is true while "-1" and "True" are
// false; an empty or missing value gives the default.
TEST_F(IniFileTest, ReadBoolIsTrueOnlyWhenTheFirstCharacterIsOne) {
  WriteRaw("[S]\none=1\nten=10\nminus=-1\ntrue=True\nzero=0\nempty=\n");
  const rtl::IniFile ini(Path());
  const struct {
    const char* key;
    bool withFalseDefault;
    bool withTrueDefault;
  } cases[] = {{"one", true, true},    {"ten", true, true},    {"minus", false, false}, {"true", false, false},
               {"zero", false, false}, {"empty", false, true}, {"missing", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(ini.ReadBool("S", c.key, false), c.withFalseDefault);
    EXPECT_EQ(ini.ReadBool("S", c.key, true), c.withTrueDefault);
  }
}

// Values are trimmed and unquoted first, so " 42 " and "\"7\"" parse. 99999999999 does not fit an
// int and gives the default, though ReadInt64 reads it; "$1F", "1.5" and words also give the
// default.
TEST_F(IniFileTest, IntegerReadsGiveTheDefaultOnANonInteger) {
  WriteRaw("[S]\nn= 42 \nq=\"7\"\nbig=99999999999\nhex=$1F\nreal=1.5\nword=abc\n");
  const rtl::IniFile ini(Path());
  const struct {
    const char* key;
    int value;
  } cases[] = {{"n", 42}, {"q", 7}, {"big", -1}, {"hex", -1}, {"real", -1}, {"word", -1}, {"missing", -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(ini.ReadInteger("S", c.key, -1), c.value);
  }
  EXPECT_EQ(ini.ReadInt64("S", "big", -1), 99999999999);
}

// ReadSections lists each name once, in the spelling first seen, merging "[zeta]" into "Zeta".
// ReadSection and ReadSectionValues read only the first matching section, skip lines without "=",
// and unquote values. The list is cleared before it is filled, so a missing section leaves it
// empty.
TEST_F(IniFileTest, SectionListingsFollowFileOrder) {
  WriteRaw("[Zeta]\nb=2\na=\"1\"\nnot a key\n[Alpha]\n[zeta]\nc=3\n");
  const rtl::IniFile ini(Path());
  rtl::StringList list;
  ini.ReadSections(list);
  EXPECT_EQ(list.Items(), (std::vector<std::string>{"Zeta", "Alpha"}));
  ini.ReadSection("ZETA", list);
  EXPECT_EQ(list.Items(), (std::vector<std::string>{"b", "a"}));
  ini.ReadSectionValues("zeta", list);
  EXPECT_EQ(list.Items(), (std::vector<std::string>{"b=2", "a=1"}));
  ini.ReadSection("missing", list);
  EXPECT_TRUE(list.Empty());
}

// DeleteKey removes only the named key, while EraseSection removes every section whose name
// matches, so both "[A]" and "[a]" go. Deleting something that is not there leaves the file as it
// was.
TEST_F(IniFileTest, EraseSectionAndDeleteKeyRemoveOnlyTheirLines) {
  WriteRaw("[A]\nx=1\ny=2\n[B]\nz=3\n[a]\nw=4\n");
  rtl::IniFile ini(Path());
  ini.DeleteKey("a", "X");
  EXPECT_EQ(Raw(), "[A]\ny=2\n[B]\nz=3\n[a]\nw=4\n");
  ini.EraseSection("A");
  EXPECT_EQ(Raw(), "[B]\nz=3\n");
  ini.DeleteKey("B", "missing");
  ini.EraseSection("missing");
  EXPECT_EQ(Raw(), "[B]\nz=3\n");

  rtl::IniFile absent(dir_.File("absent.ini"));
  absent.EraseSection("B");
  absent.DeleteKey("B", "z");
  EXPECT_FALSE(rtl::FileExists(absent.FileName())); // nothing to change, nothing written
}

// Values that reading would alter, such as edge blanks or enclosing quotes, must be stored in a
// form that reads back unchanged; each is read back straight after it is written.
TEST_F(IniFileTest, WrittenValuesReadBackUnchanged) {
  rtl::IniFile ini(Path());
  const char* values[] = {" leading", "trailing ", "  both  ", "\"quoted\"", "'single'",   "\"open",
                          "a=b;c#d",  "",          "\t",       "\"\"",       "say \"hi\"", "'mixed\""};
  for (const char* value : values) {
    SCOPED_TRACE(testing::PrintToString(std::string(value)));
    ini.WriteString("S", "k", value);
    EXPECT_EQ(ini.ReadString("S", "k", "?"), value);
  }
  ini.WriteString("S", "plain", "v w");
  EXPECT_NE(Raw().find("\nplain=v w\n"), std::string::npos); // values that read back as written stay bare
}

struct BomCase {
  const char* name;
  std::string bom;
  rtl::TextEncoding encoding;
};
void PrintTo(const BomCase& c, std::ostream* os) { *os << c.name; }

class IniFileByteOrderMark : public testing::TestWithParam<BomCase> {};

TEST_P(IniFileByteOrderMark, FirstSectionIsReadAndTheFileKeepsItsEncoding) {
  testsupport::TempDir dir;
  const std::string path = dir.File("session.ini");
  const BomCase& c = GetParam();
  // The text is converted from UTF-8 into the case's encoding and prefixed with its mark, so the
  // expected bytes are built the same way as the file.
  const auto encode = [&](const std::string& text) { return c.bom + rtl::FromUtf8(text, c.encoding); };
  rtl::WriteFileAtomically(path, encode("[Load]\r\nFileName=C:\\Daten\\Größe.db\r\n[Target]\r\nServer=db1\r\n"));
  rtl::IniFile ini(path);
  EXPECT_EQ(ini.ReadString("Load", "FileName", "?"), "C:\\Daten\\Größe.db");
  EXPECT_EQ(ini.ReadString("Target", "Server", "?"), "db1");

  ini.WriteString("Load", "Table", "Straße");
  // After a write the file still has its mark and encoding, but its line ends are now "\n".
  EXPECT_EQ(rtl::ReadFileBytes(path),
            encode("[Load]\nFileName=C:\\Daten\\Größe.db\nTable=Straße\n[Target]\nServer=db1\n"));
  rtl::StringList sections;
  ini.ReadSections(sections);
  EXPECT_EQ(sections.Items(), (std::vector<std::string>{"Load", "Target"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, IniFileByteOrderMark,
                         testing::Values(BomCase{"Utf8", "\xEF\xBB\xBF", rtl::TextEncoding::Utf8},
                                         BomCase{"Utf16LE", "\xFF\xFE", rtl::TextEncoding::Utf16LE},
                                         BomCase{"Utf16BE", "\xFE\xFF", rtl::TextEncoding::Utf16BE}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every line whose key matches without regard to case is removed from the section, while the same
// key in another section stays.
TEST_F(IniFileTest, DeleteKeyRemovesEveryLineOfADuplicatedKey) {
  WriteRaw("[A]\nk=1\nx=2\nK=3\n[B]\nk=4\n");
  rtl::IniFile ini(Path());
  ini.DeleteKey("A", "k");
  EXPECT_FALSE(ini.ValueExists("A", "k"));
  EXPECT_EQ(Raw(), "[A]\nx=2\n[B]\nk=4\n");
}

// Raw writes and reads skip quoting and unquoting, so quotes are stored and returned as given,
// while ReadString on the same line removes them; line breaks are still refused.
TEST_F(IniFileTest, RawValuesKeepTheirQuotesBothWays) {
  rtl::IniFile ini(Path());
  ini.WriteRawString("S", "names", "\"my table\"");
  ini.WriteRawString("S", "single", "'x'");
  EXPECT_EQ(Raw(), "[S]\nnames=\"my table\"\nsingle='x'\n");
  EXPECT_EQ(ini.ReadRawString("S", "names", ""), "\"my table\"");
  EXPECT_EQ(ini.ReadRawString("S", "single", ""), "'x'");
  EXPECT_EQ(ini.ReadString("S", "names", ""), "my table");
  EXPECT_EQ(ini.ReadRawString("S", "missing", "d"), "d");
  EXPECT_THROW(ini.WriteRawString("S", "names", "a\nb"), rtl::EIOError);
}
