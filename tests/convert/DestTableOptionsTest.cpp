/*
 * Tests how table, schema and batch destination options write their keys into a session section
 * and read them back, including older key names and stored forms. Each test either saves options
 * with SaveToFile or writes raw section text, then loads fresh objects with LoadFromFile and
 * compares their fields. Schema and table options share one section, with the schema saved first,
 * so KeysInOrder can check the key order across both. SqliteSourceSide supplies the factory the
 * schema options are built with.
 */
#include "convert/dest/DestBatchDBOptions.h"
#include "convert/dest/DestSchemaOptions.h"
#include "convert/dest/DestTableOptions.h"

#include "SqliteSourceSide.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/IniFile.h"
#include "support/ErrorText.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Every test uses this one section, which matches the "[Dest]" header written by hand in the raw
// texts.
constexpr const char* kSection = "Dest";

// The keys of the file's lines below the section header, in file order.
std::vector<std::string> KeysInOrder(const std::string& fileName) {
  std::vector<std::string> keys;
  std::string text = rtl::ReadFileBytes(fileName);
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    const std::size_t equals = line.find('=');
    if (equals != std::string::npos) keys.push_back(line.substr(0, equals));
    // For "a=1\n" (size 4), end is 3 and start becomes 4, which ends the loop.
    start = end + 1;
  }
  return keys;
}

// Each case sets a load type, or keeps the one a new model holds, then saves both options and
// checks the stored code, the keys written and what loads back. StructOnly writes no LoadType key
// and loads back as Append. UpdateKey is written only for Update and Upsert.
TEST(DestTableOptions, KeysAreWrittenInOrderWithLoadTypeCodesAndUpdateKeyOnlyWhereItCounts) {
  const struct {
    /// Nothing: the load type a new model holds.
    std::optional<TLoadType> loadType;
    // The LoadType text in the file; empty when no key is written, which is also the ReadString
    // default used below.
    std::string storedCode;
    bool writesUpdateKey;
    TLoadType loadedBack;
  } cases[] = {
      {TLoadType::Append, "0", false, TLoadType::Append}, {TLoadType::Replace, "1", false, TLoadType::Replace},
      {TLoadType::Update, "2", true, TLoadType::Update},  {TLoadType::Upsert, "3", true, TLoadType::Upsert},
      {std::nullopt, "1", false, TLoadType::Replace},     {TLoadType::StructOnly, "", false, TLoadType::Append},
  };
  converttest::SqliteSourceSide side;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.loadType ? LoadTypeText(*c.loadType) : "new");
    // A new folder for each case keeps keys from an earlier case out of this file.
    testsupport::TempDir dir;
    const std::string file = dir.File("task.ini");
    TDestSchemaOptions schema(side.Factory());
    schema.DestSchema = "main";
    TDestTableOptions table;
    table.DestTable = "orders";
    if (c.loadType) table.LoadType = *c.loadType;
    table.UpdateKey = "id";
    table.SaveTo = TSaveTo::SqlFile;
    table.SaveToSqlFile = "/tmp/out.sql";
    table.SqlToSqlEncoding = "UTF-8";
    // The schema is saved first, so DestSchema leads the expected key order.
    schema.SaveToFile(file, kSection);
    table.SaveToFile(file, kSection);
    // Saving leaves the model's load type as set, StructOnly included; an untouched model holds
    // Replace.
    EXPECT_EQ(table.LoadType, c.loadType.value_or(TLoadType::Replace));

    std::vector<std::string> expected = {"DestSchema", "DestTable"};
    if (!c.storedCode.empty()) expected.push_back("LoadType");
    if (c.writesUpdateKey) expected.push_back("UpdateKey");
    expected.insert(expected.end(), {"SaveTo", "SaveToSqlFile", "SqlToSqlEncoding"});
    EXPECT_EQ(KeysInOrder(file), expected);
    // The "" default stands for the missing key in the StructOnly case.
    EXPECT_EQ(rtl::IniFile(file).ReadString(kSection, "LoadType", ""), c.storedCode);

    TDestTableOptions loaded;
    loaded.LoadFromFile(file, kSection);
    EXPECT_EQ(loaded.LoadType, c.loadedBack);
    // Although "id" was set in every case, it loads back only where it was written.
    EXPECT_EQ(loaded.UpdateKey, c.writesUpdateKey ? "id" : "");
    EXPECT_EQ(loaded.DestTable, "orders");
    EXPECT_EQ(loaded.SaveTo, TSaveTo::SqlFile);
    EXPECT_EQ(loaded.SaveToSqlFile, "/tmp/out.sql");
    EXPECT_EQ(loaded.SqlToSqlEncoding, "UTF-8");
    // Only a stored update key comes back, so only then are the two the same.
    EXPECT_EQ(loaded.IsSame(table), c.writesUpdateKey);
  }
}

// Older sections use Table, Schema and SaveToSql. When both forms are present, DestTable and
// DestSchema win. A missing LoadType loads as Append, and SaveToSql=1 gives SqlFile.
TEST(DestTableOptions, OldSectionsReadAsTheyAlwaysDid) {
  const struct {
    std::string section;
    std::string table, schema;
    TLoadType loadType;
    TSaveTo saveTo;
  } cases[] = {
      {"Table=old\nSchema=olds\nSaveToSql=1\n", "old", "olds", TLoadType::Append, TSaveTo::SqlFile},
      {"DestTable=new\nTable=old\nDestSchema=news\nSchema=olds\n", "new", "news", TLoadType::Append,
       TSaveTo::DatabaseTable},
      {"LoadType=2\nSaveTo=Database Table\nSaveToSql=0\n", "", "", TLoadType::Update, TSaveTo::DatabaseTable},
  };
  converttest::SqliteSourceSide side;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.section);
    testsupport::TempDir dir;
    const std::string file = dir.File("task.ini");
    // The section is written raw, so the keys appear exactly as an older file holds them.
    rtl::WriteFileAtomically(file, "[Dest]\n" + c.section);
    TDestSchemaOptions schema(side.Factory());
    TDestTableOptions table;
    // Upsert is set first so that a load leaving LoadType untouched would show; every case expects
    // another value.
    table.LoadType = TLoadType::Upsert;
    schema.LoadFromFile(file, kSection);
    table.LoadFromFile(file, kSection);
    EXPECT_EQ(table.DestTable, c.table);
    EXPECT_EQ(schema.DestSchema, c.schema);
    EXPECT_EQ(table.LoadType, c.loadType);
    EXPECT_EQ(table.SaveTo, c.saveTo);
  }
}

// SaveTo loads from its text form. An empty value gives no SaveTo and is written back empty. A
// missing key gives DatabaseTable. SaveToSql=1 overrides a stored Database Table.
TEST(DestTableOptions, SaveToIsReadFromItsStoredFormsAndWrittenBackAsStored) {
  const struct {
    std::string section;
    std::optional<TSaveTo> saveTo;
    std::string written;
  } cases[] = {
      {"SaveTo=Database Table\n", TSaveTo::DatabaseTable, "Database Table"},
      {"SaveTo=SQL File\n", TSaveTo::SqlFile, "SQL File"},
      {"SaveTo=\n", std::nullopt, ""},
      {"", TSaveTo::DatabaseTable, "Database Table"},
      {"SaveTo=Database Table\nSaveToSql=1\n", TSaveTo::SqlFile, "SQL File"},
  };
  testsupport::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.section);
    const std::string file = dir.File("stored.ini");
    rtl::WriteFileAtomically(file, "[Dest]\n" + c.section);
    TDestTableOptions table;
    table.LoadFromFile(file, kSection);
    EXPECT_EQ(table.SaveTo, c.saveTo);
    const std::string written = dir.File("written.ini");
    table.SaveToFile(written, kSection);
    // No case expects "missing", so each case also shows that the SaveTo key is written, even when
    // its value is empty.
    EXPECT_EQ(rtl::IniFile(written).ReadString(kSection, "SaveTo", "missing"), c.written);
  }
}

TEST(DestTableOptions, ALoadTypeCodeNoSessionHoldsIsRefusedNamingIt) {
  testsupport::TempDir dir;
  const std::string file = dir.File("task.ini");
  // The codes are out of range, negative, not numeric, or not a plain whole number. Each is
  // refused with a message naming the file, the section, the key, the value and the range 0 to 3.
  for (const std::string code : {"7", "-1", "x", "1e0"}) {
    rtl::WriteFileAtomically(file, "[Dest]\nLoadType=" + code + "\n");
    TDestTableOptions table;
    EXPECT_EQ(ErrorOf([&] { table.LoadFromFile(file, kSection); }),
              "Session file \"" + file + "\", section [Dest], key \"LoadType\": the value \"" + code +
                  "\" is not valid (expected a whole number from 0 to 3).");
  }
}

TEST(DestBatchDBOptions, SetToSetCodesCountTheOtherWayRound) {
  // Batch options number their codes the other way from table options: 0 is Replace and 1 is
  // Append. The text forms load as well, and an empty value leaves no load type.
  const std::pair<std::string, std::optional<TLoadType>> cases[] = {{"0", TLoadType::Replace},
                                                                    {"1", TLoadType::Append},
                                                                    {"Replace", TLoadType::Replace},
                                                                    {"Append", TLoadType::Append},
                                                                    {"Struct Only", TLoadType::StructOnly},
                                                                    {"", std::nullopt}};
  testsupport::TempDir dir;
  const std::string file = dir.File("task.ini");
  for (const auto& [stored, loaded] : cases) {
    rtl::IniFile(file).WriteString(kSection, "LoadType", stored);
    TDestBatchDBOptions options;
    options.LoadFromFile(file, kSection);
    EXPECT_EQ(options.LoadType, loaded) << stored;
  }
}

TEST(DestBatchDBOptions, SetToSetLoadTypesAreWrittenAsTheirTextsAndNoneAsEmpty) {
  const std::pair<std::optional<TLoadType>, std::string> cases[] = {{TLoadType::Replace, "Replace"},
                                                                    {TLoadType::Append, "Append"},
                                                                    {TLoadType::StructOnly, "Struct Only"},
                                                                    {std::nullopt, ""}};
  testsupport::TempDir dir;
  const std::string file = dir.File("task.ini");
  for (const auto& [loadType, stored] : cases) {
    SCOPED_TRACE(stored);
    TDestBatchDBOptions options;
    options.LoadType = loadType;
    options.SaveToFile(file, kSection);
    // The whole file is compared, so saving writes the header and the one LoadType line, with
    // nothing else and nothing left from the previous case.
    EXPECT_EQ(rtl::ReadFileBytes(file), "[Dest]\nLoadType=" + stored + "\n");
    TDestBatchDBOptions loaded;
    loaded.LoadFromFile(file, kSection);
    // Each value, including no load type, loads back equal to what was saved.
    EXPECT_TRUE(loaded.IsSame(options));
  }
}

} // namespace
