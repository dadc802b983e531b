/*
 * Tests the convert type options and the free item-type helpers. They cover how a convert type
 * text splits into source and dest item types and a shape, and how set types are recognised and
 * named. They also cover how clones, comparisons and saved keys behave. Further tests read a
 * session file's section, kind and legacy dest type from raw bytes, including UTF-16 text, random
 * binary, a missing file and a folder in the place of the file.
 */
#include "convert/options/ConvertTypeOptions.h"

#include "convert/options/ConvertMiscOptions.h"
#include "platform/rtl/Encoding.h"
#include "support/ErrorText.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// Binary mode writes the bytes as given, with no line-end translation.
void WriteBytes(const std::string& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

struct TypeCase {
  std::string convertType;
  std::string sourceType;
  std::string destType;
  bool is1To1;
  bool isNTo1;
  bool isNToN;
};

TEST(ConvertTypeOptions, ItemTypesAndShapeFollowFromTheConvertType) {
  // "TableToTableSet" yields item types but none of the shapes, while "Table" and the empty text
  // yield no item types and still count as 1To1; SourceStoreType starts empty in every case.
  const TypeCase cases[] = {
      {"TableToTable", "Table", "Table", true, false, false},
      {"QueryToTable", "Query", "Table", true, false, false},
      {"TableSetToTable", "TableSet", "Table", false, true, false},
      {"TableSetToTableSet", "TableSet", "TableSet", false, false, true},
      {"TableToTableSet", "Table", "TableSet", false, false, false},
      {"Table", "", "", true, false, false},
      {"", "", "", true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.convertType);
    const TConvertTypeOptions options(c.convertType);
    EXPECT_EQ(options.SourceType, c.sourceType);
    EXPECT_EQ(options.DestType, c.destType);
    EXPECT_EQ(options.SourceStoreType, "");
    EXPECT_EQ(options.Is1To1(), c.is1To1);
    EXPECT_EQ(options.IsNTo1(), c.isNTo1);
    EXPECT_EQ(options.IsNToN(), c.isNToN);
  }
}

struct ItemTypeCase {
  std::string type;
  bool isSet;
  std::string member;
  std::string noun;
};

TEST(ConvertTypeOptions, ItemTypeRoutinesAreCaseSensitive) {
  // Only an exact "Set" suffix makes a set, so "tableset" is not one. The noun is "tables" or
  // "collections" for those two sets and "files" otherwise, and IsFileSetType holds exactly when
  // the noun is "files", even for Table and Query.
  const ItemTypeCase cases[] = {
      {"Table", false, "Table", "files"},
      {"TableSet", true, "Table", "tables"},
      {"MongoCollectionSet", true, "MongoCollection", "collections"},
      {"Query", false, "Query", "files"},
      {"TxtSet", true, "Txt", "files"},
      {"tableset", false, "tableset", "files"},
      {"SetSet", true, "", "files"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(IsSetType(c.type), c.isSet);
    EXPECT_EQ(StripSetSuffix(c.type), c.member);
    EXPECT_EQ(GetItemNoun(c.type), c.noun);
    EXPECT_EQ(IsFileSetType(c.type), c.noun == "files");
  }
}

TEST(ConvertTypeOptions, CloneFillsOnlyEmptyItemTypesAndIsSameComparesAllFourExactly) {
  TConvertTypeOptions options;
  options.ConvertType = "TableSetToTableSet";
  options.DestType = "Custom";
  options.SourceStoreType = "Url";
  // The clone fills the empty SourceType from ConvertType but keeps DestType "Custom"; the
  // original still has an empty SourceType, so IsSame fails until it is set.
  const auto copy = options.Clone();
  EXPECT_EQ(copy->AsString(),
            "ConvertType: TableSetToTableSet, SourceType: TableSet, DestType: Custom, SourceStoreType: Url");
  EXPECT_FALSE(copy->IsSame(options));
  options.SourceType = "TableSet";
  EXPECT_TRUE(copy->IsSame(options));
  // SourceStoreType is compared case-sensitively.
  copy->SourceStoreType = "url";
  EXPECT_FALSE(copy->IsSame(options));
}

TEST(ConvertTypeOptions, IsSameWithAnotherModelClassIsAnInvalidCast) {
  const TConvertTypeOptions options("TableToTable");
  const TConvertMiscOptions other;
  // Comparing with another model class throws in both directions, and the message names the class
  // given and then the class needed.
  EXPECT_THROW(options.IsSame(other), rtl::EInvalidCast);
  EXPECT_THROW(other.IsSame(options), rtl::EInvalidCast);
  EXPECT_THAT([&] { (void)options.IsSame(other); },
              testing::ThrowsMessage<rtl::EInvalidCast>(
                  "Invalid class typecast: TConvertMiscOptions where TConvertTypeOptions is needed"));
}

TEST(ConvertTypeOptions, SavesTheFourKeysInOrderAndLoadsThemByARelativeName) {
  testsupport::TempDir dir;
  const auto previous = std::filesystem::current_path();
  // The working directory is switched so that a relative file name is used, and it is restored
  // before the checks run.
  std::filesystem::current_path(dir.Path());
  TConvertTypeOptions options("QueryToTable");
  options.SourceStoreType = "Url";
  options.SaveToFile("task.ulq", "Load");
  TConvertTypeOptions loaded;
  // The section is asked for as "load" yet finds the saved "Load".
  loaded.LoadFromFile("task.ulq", "load");
  std::filesystem::current_path(previous);
  EXPECT_TRUE(loaded.IsSame(options));
  std::ifstream in(dir.File("task.ulq"));
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The four keys come in this fixed order under the header, with "\n" line ends.
  EXPECT_EQ(text, "[Load]\nConvertType=QueryToTable\nSourceType=Query\nDestType=Table\nSourceStoreType=Url\n");
}

struct SessionFileCase {
  std::string name;
  std::string bytes;
  std::string section;
  std::string convertType; ///< of LoadFromSessionFile; empty: nothing
};

std::string Utf16LeWithBom(const std::string& text) {
  return std::string(rtl::ByteOrderMark(rtl::TextEncoding::Utf16LE)) + rtl::FromUtf8(text, rtl::TextEncoding::Utf16LE);
}

std::string RandomBytes() {
  // A fixed seed makes the same 4096 bytes on every run.
  std::mt19937 generator(20);
  std::uniform_int_distribution<int> byte(0, 255);
  std::string bytes;
  for (int i = 0; i < 4096; ++i) bytes += static_cast<char>(byte(generator));
  // A leading byte-order mark would make it a text file in that encoding.
  bytes[0] = 'x';
  return bytes;
}

const std::string kTypeKeys = "ConvertType=TableSetToTable\nSourceType=TableSet\nDestType=Table\n";

TEST(ConvertTypeOptions, SectionAndTypesAreDetectedFromHeadersAsTheIniFileReadsThem) {
  // The section comes back with a fixed capitalization whatever the header's case or blanks. A
  // "[load]" inside a key or value is no header. Load wins beside Convert, and Import wins over an
  // earlier Export. Types are read only from the detected section, so the Import case, with its
  // keys under Export, and a file missing SourceType give no options.
  const SessionFileCase cases[] = {
      {"capital header", "[LOAD]\n" + kTypeKeys, "Load", "TableSetToTable"},
      {"blanks in header", "  [ Unload ]  \r\n" + kTypeKeys, "Unload", "TableSetToTable"},
      {"[load] only in a value", "[Unload]\nNote=[load]\n" + kTypeKeys, "Unload", "TableSetToTable"},
      {"[load] only in a key", "[Export]\nx[load]=1\n" + kTypeKeys, "Export", "TableSetToTable"},
      {"Load beside Convert", "[Convert]\nConvertType=QueryToTable\n\n[Load]\n" + kTypeKeys, "Load", "TableSetToTable"},
      {"Import before Export", "[Export]\n" + kTypeKeys + "[import]\n", "Import", ""},
      {"utf-16 with byte-order mark", Utf16LeWithBom("[Load]\r\n" + kTypeKeys), "Load", "TableSetToTable"},
      {"no source type", "[Load]\nConvertType=TableToTable\nDestType=Table\n", "Load", ""},
      {"other sections only", "[SourceDB]\nDatabase=x\n", "", ""},
      {"empty file", "", "", ""},
      {"random binary", RandomBytes(), "", ""},
  };
  testsupport::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = dir.File("session.uls");
    WriteBytes(file, c.bytes);
    EXPECT_EQ(TConvertTypeOptions::DetectSection(file), c.section);
    const auto options = TConvertTypeOptions::LoadFromSessionFile(file);
    EXPECT_EQ(options ? options->ConvertType : "", c.convertType);
  }
  // A missing file gives empty results without raising, unlike a folder below.
  const std::string missing = dir.File("missing.uls");
  EXPECT_EQ(TConvertTypeOptions::DetectSection(missing), "");
  EXPECT_EQ(TConvertTypeOptions::LoadFromSessionFile(missing), nullptr);
  EXPECT_EQ(TConvertTypeOptions::GetLegacyDestType(missing), "");
}

TEST(ConvertTypeOptions, AFolderInThePlaceOfTheFileIsAnIOErrorNamingIt) {
  testsupport::TempDir dir;
  const std::string folder = dir.File("folder.uld");
  std::filesystem::create_directory(folder);
  for (const auto& read : std::vector<std::function<void()>>{
           [&] { TConvertTypeOptions::DetectSection(folder); },
           [&] { TConvertTypeOptions::LoadFromSessionFile(folder); },
           [&] { TConvertTypeOptions::GetLegacyDestType(folder); },
       }) {
    EXPECT_THROW(read(), rtl::EIOError);
    // The error message must contain the folder's path.
    EXPECT_NE(ErrorOf(read).find(folder), std::string::npos) << ErrorOf(read);
  }
}

struct LegacyCase {
  std::string keys;
  std::string destType;
};

TEST(ConvertTypeOptions, LegacyDestTypeFallsBackToTheFileType) {
  // SelectFile becomes "Txt" for FileType csv and stays "Excel" for Excel, and FileType alone in
  // any case gives "Txt". Every other DestType, including SelectFileSet and lower-case selectfile,
  // comes back as written, and no keys give empty.
  const LegacyCase cases[] = {
      {"DestType=SelectFile\nFileType=csv\n", "Txt"},
      {"DestType=SelectFile\nFileType=Excel\n", "Excel"},
      {"FileType=CsV\n", "Txt"},
      {"DestType=Access\nFileType=csv\n", "Access"},
      {"DestType=SelectFileSet\nFileType=csv\n", "SelectFileSet"},
      {"DestType=selectfile\nFileType=csv\n", "selectfile"},
      {"", ""},
  };
  testsupport::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    const std::string file = dir.File("legacy.uld");
    // The keys go under [Unload] after a [Load] holding DestType=Table, and the results show the
    // legacy type is taken from the [Unload] keys.
    WriteBytes(file, "[Load]\nDestType=Table\n[Unload]\n" + c.keys);
    EXPECT_EQ(TConvertTypeOptions::GetLegacyDestType(file), c.destType);
  }
}

} // namespace
