#include "convert/dest/DestBatchDBOptions.h"
#include "convert/dest/DestSchemaOptions.h"
#include "convert/dest/DestTableOptions.h"

#include "SqliteSourceSide.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/IniFile.h"
#include "support/ErrorText.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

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
    start = end + 1;
  }
  return keys;
}

TEST(DestTableOptions, KeysAreWrittenInOrderWithLoadTypeCodesAndUpdateKeyOnlyWhereItCounts) {
  const struct {
    std::string loadType;
    std::string storedCode;
    bool writesUpdateKey;
    std::string loadedBack;
  } cases[] = {
      {"Append", "0", false, "Append"}, {"Replace", "1", false, "Replace"}, {"Update", "2", true, "Update"},
      {"Upsert", "3", true, "Upsert"},  {"", "1", false, "Replace"},        {"Struct Only", "", false, "Append"},
  };
  converttest::SqliteSourceSide side;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.loadType);
    testsupport::TempDir dir;
    const std::string file = dir.File("task.ini");
    TDestSchemaOptions schema(side.Factory());
    schema.DestSchema = "main";
    TDestTableOptions table;
    table.DestTable = "orders";
    table.LoadType = c.loadType;
    table.UpdateKey = "id";
    table.SaveTo = "SQL File";
    table.SaveToSqlFile = "/tmp/out.sql";
    table.SqlToSqlEncoding = "UTF-8";
    schema.SaveToFile(file, kSection);
    table.SaveToFile(file, kSection);
    EXPECT_EQ(table.LoadType, c.loadType.empty() ? "Replace" : c.loadType);

    std::vector<std::string> expected = {"DestSchema", "DestTable"};
    if (!c.storedCode.empty()) expected.push_back("LoadType");
    if (c.writesUpdateKey) expected.push_back("UpdateKey");
    expected.insert(expected.end(), {"SaveTo", "SaveToSqlFile", "SqlToSqlEncoding"});
    EXPECT_EQ(KeysInOrder(file), expected);
    EXPECT_EQ(rtl::IniFile(file).ReadString(kSection, "LoadType", ""), c.storedCode);

    TDestTableOptions loaded;
    loaded.LoadFromFile(file, kSection);
    EXPECT_EQ(loaded.LoadType, c.loadedBack);
    EXPECT_EQ(loaded.UpdateKey, c.writesUpdateKey ? "id" : "");
    EXPECT_EQ(loaded.DestTable, "orders");
    EXPECT_EQ(loaded.SaveTo, "SQL File");
    EXPECT_EQ(loaded.SaveToSqlFile, "/tmp/out.sql");
    EXPECT_EQ(loaded.SqlToSqlEncoding, "UTF-8");
    // Only a stored update key comes back, so only then are the two the same.
    EXPECT_EQ(loaded.IsSame(table), c.writesUpdateKey);
  }
}

TEST(DestTableOptions, OldSectionsReadAsTheyAlwaysDid) {
  const struct {
    std::string section;
    std::string table, schema, loadType, saveTo;
  } cases[] = {
      {"Table=old\nSchema=olds\nSaveToSql=1\n", "old", "olds", "Append", "SQL File"},
      {"DestTable=new\nTable=old\nDestSchema=news\nSchema=olds\n", "new", "news", "Append", "Database Table"},
      {"LoadType=2\nSaveTo=Database Table\nSaveToSql=0\n", "", "", "Update", "Database Table"},
  };
  converttest::SqliteSourceSide side;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.section);
    testsupport::TempDir dir;
    const std::string file = dir.File("task.ini");
    rtl::WriteFileAtomically(file, "[Dest]\n" + c.section);
    TDestSchemaOptions schema(side.Factory());
    TDestTableOptions table;
    table.LoadType = "Upsert";
    schema.LoadFromFile(file, kSection);
    table.LoadFromFile(file, kSection);
    EXPECT_EQ(table.DestTable, c.table);
    EXPECT_EQ(schema.DestSchema, c.schema);
    EXPECT_EQ(table.LoadType, c.loadType);
    EXPECT_EQ(table.SaveTo, c.saveTo);
  }
}

TEST(DestTableOptions, ALoadTypeCodeNoSessionHoldsIsRefusedNamingIt) {
  testsupport::TempDir dir;
  const std::string file = dir.File("task.ini");
  for (const std::string code : {"7", "-1", "x", "1e0"}) {
    rtl::WriteFileAtomically(file, "[Dest]\nLoadType=" + code + "\n");
    TDestTableOptions table;
    EXPECT_EQ(ErrorOf([&] { table.LoadFromFile(file, kSection); }),
              "Session file \"" + file + "\", section [Dest], key \"LoadType\": the value \"" + code +
                  "\" is not valid (expected a whole number from 0 to 3).");
  }
}

TEST(DestBatchDBOptions, SetToSetCodesCountTheOtherWayRound) {
  const std::pair<std::string, std::string> cases[] = {
      {"0", "Replace"}, {"1", "Append"}, {"Struct Only", "Struct Only"}, {"", ""}};
  testsupport::TempDir dir;
  const std::string file = dir.File("task.ini");
  for (const auto& [stored, loaded] : cases) {
    rtl::IniFile(file).WriteString(kSection, "LoadType", stored);
    TDestBatchDBOptions options;
    options.LoadFromFile(file, kSection);
    EXPECT_EQ(options.LoadType, loaded) << stored;
  }
}

} // namespace
