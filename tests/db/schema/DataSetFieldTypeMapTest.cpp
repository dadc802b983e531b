/*
 * Checks TDataSetFieldTypeMap, which gives a column type for a result field type name and size
 * under the selected database kind. Cases cover the MySQL list with its size limits, switching
 * kinds on one map, and a configured default type for string fields.
 */
#include "db/schema/DataSetFieldTypeMap.h"

#include "base/DBSettings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DataSetFieldTypeMap, MysqlColumnsHoldEveryResultField) {
  struct Case {
    std::string field;
    int size;
    std::string expected;
  };
  // Size 0 means no size: ftString gives varchar(255) and ftBytes gives longblob. Sizes past a
  // limit switch to the large type, as with ftString 20000 and ftVarBytes 1000. ftSmallint,
  // ftAutoInc and ftGuid all get varchar(255).
  const Case cases[] = {
      {"ftString", 0, "varchar(255)"},
      {"ftString", 40, "varchar(40)"},
      {"ftWideString", 1000, "varchar(1000)"},
      {"ftString", 20000, "longtext"},
      {"ftFixedChar", 10, "varchar(10)"},
      {"ftLargeint", 0, "bigint"},
      {"ftInteger", 0, "bigint"},
      {"ftFloat", 0, "double"},
      {"ftMemo", 0, "longtext"},
      {"ftWideMemo", 0, "longtext"},
      {"ftFmtMemo", 0, "longtext"},
      {"ftBlob", 0, "longblob"},
      {"ftBytes", 16, "binary(16)"},
      {"ftBytes", 0, "longblob"},
      {"ftVarBytes", 100, "varbinary(100)"},
      {"ftVarBytes", 1000, "longblob"},
      {"ftTimeStamp", 0, "datetime(6)"},
      {"ftDateTime", 0, "datetime(6)"},
      {"ftTime", 0, "time(6)"},
      {"ftDate", 0, "date"},
      {"ftBoolean", 0, "boolean"},
      {"ftGuid", 0, "varchar(255)"},
      {"ftSmallint", 0, "varchar(255)"},
      {"ftAutoInc", 0, "varchar(255)"},
  };
  // One map is reused across all cases after a single SelectDBType.
  TDataSetFieldTypeMap map;
  map.SelectDBType("MySQL");
  for (const auto& [field, size, expected] : cases) {
    SCOPED_TRACE(field + " " + std::to_string(size));
    EXPECT_EQ(map.GetType(field, size), expected);
  }
}

TEST(DataSetFieldTypeMap, KindsKeepTheirOwnLists) {
  TDataSetFieldTypeMap map;
  // Before any kind is selected, GetType returns an empty string.
  EXPECT_EQ(map.GetType("ftString"), "");
  map.SelectDBType("SQL Server");
  EXPECT_EQ(map.GetType("ftGuid"), "uniqueidentifier");
  // Under SQL Server the size is ignored, so ftString 40 still gives varchar(255).
  EXPECT_EQ(map.GetType("ftString", 40), "varchar(255)");
  map.SelectDBType("Informix");
  EXPECT_EQ(map.GetType("ftMemo"), "varchar(MAX)");
}

TEST(DataSetFieldTypeMap, ConfiguredDefaultTypeServesStringFields) {
  // The configured default replaces the type of ftString only; ftWideString still takes its size.
  TDataSetFieldTypeMap map(TDBImportSettings{.DefaultFieldType = "text"});
  map.SelectDBType("MySQL");
  EXPECT_EQ(map.GetType("ftString", 40), "text");
  EXPECT_EQ(map.GetType("ftWideString", 40), "varchar(40)");
}

} // namespace
