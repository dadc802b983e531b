/*
 * Checks how declared SQLite column types map to a field type with its size, precision and scale,
 * and checks the platform name of each field type.
 */
#include "platform/dac/FieldTypeMap.h"

#include <gtest/gtest.h>

namespace {

using dac::FieldType;
using dac::SqliteStorage;

// Letter case does not matter, and a type name inside longer text still counts: UNSIGNED BIG INT
// gives ftLargeint. A char type with a length gives ftString, but character(3) gives ftFixedChar,
// and one without a length gives ftWideMemo. decimal(10,2) gives ftBCD, while NUMERIC(30, 10) and
// a bare numeric give ftFMTBcd. When the declared type is empty, the storage class of the first
// value decides; with neither, the column is wide memo.
TEST(FieldTypeMap, SqliteDeclaredTypesFollowAffinityAndDateNames) {
  struct Case {
    const char* declared;
    SqliteStorage first;
    FieldType type;
    int size, precision, scale;
  } cases[] = {
      {"INTEGER", SqliteStorage::None, FieldType::ftLargeint, 0, 0, 0},
      {"int", SqliteStorage::None, FieldType::ftLargeint, 0, 0, 0},
      {"UNSIGNED BIG INT", SqliteStorage::None, FieldType::ftLargeint, 0, 0, 0},
      {"smallint", SqliteStorage::None, FieldType::ftSmallint, 0, 0, 0},
      {"varchar(40)", SqliteStorage::None, FieldType::ftString, 40, 0, 0},
      {"NVARCHAR(7)", SqliteStorage::None, FieldType::ftString, 7, 0, 0},
      {"character(3)", SqliteStorage::None, FieldType::ftFixedChar, 3, 0, 0},
      {"varchar", SqliteStorage::None, FieldType::ftWideMemo, 0, 0, 0},
      {"TEXT", SqliteStorage::None, FieldType::ftWideMemo, 0, 0, 0},
      {"clob", SqliteStorage::None, FieldType::ftWideMemo, 0, 0, 0},
      {"BLOB", SqliteStorage::None, FieldType::ftBlob, 0, 0, 0},
      {"varbinary(16)", SqliteStorage::None, FieldType::ftBlob, 0, 0, 0},
      {"REAL", SqliteStorage::None, FieldType::ftFloat, 0, 0, 0},
      {"double precision", SqliteStorage::None, FieldType::ftFloat, 0, 0, 0},
      {"float", SqliteStorage::None, FieldType::ftFloat, 0, 0, 0},
      {"decimal(10,2)", SqliteStorage::None, FieldType::ftBCD, 0, 10, 2},
      {"NUMERIC(30, 10)", SqliteStorage::None, FieldType::ftFMTBcd, 0, 30, 10},
      {"numeric", SqliteStorage::None, FieldType::ftFMTBcd, 0, 0, 0},
      {"DATE", SqliteStorage::None, FieldType::ftDate, 0, 0, 0},
      {"time", SqliteStorage::None, FieldType::ftTime, 0, 0, 0},
      {"DATETIME", SqliteStorage::None, FieldType::ftDateTime, 0, 0, 0},
      {"timestamp", SqliteStorage::None, FieldType::ftDateTime, 0, 0, 0},
      {"BOOLEAN", SqliteStorage::None, FieldType::ftBoolean, 0, 0, 0},
      {"json", SqliteStorage::None, FieldType::ftWideMemo, 0, 0, 0},
      {"", SqliteStorage::Integer, FieldType::ftLargeint, 0, 0, 0},
      {"", SqliteStorage::Float, FieldType::ftFloat, 0, 0, 0},
      {"", SqliteStorage::Blob, FieldType::ftBlob, 0, 0, 0},
      {"", SqliteStorage::Text, FieldType::ftWideMemo, 0, 0, 0},
      {"", SqliteStorage::None, FieldType::ftWideMemo, 0, 0, 0},
  };
  for (const auto& c : cases) {
    // The storage enum is traced as its number.
    SCOPED_TRACE(std::string(c.declared) + " / " + std::to_string(static_cast<int>(c.first)));
    const auto def = dac::SqliteFieldDef(c.declared, c.first);
    // Compared by name, so a failure reads ftString rather than a number.
    EXPECT_EQ(dac::FieldTypeName(def.DataType), dac::FieldTypeName(c.type));
    EXPECT_EQ(def.Size, c.size);
    EXPECT_EQ(def.Precision, c.precision);
    EXPECT_EQ(def.Scale, c.scale);
  }
}

// Each name is the enumerator's own spelling.
TEST(FieldTypeMap, EveryTypeHasItsPlatformName) {
  EXPECT_EQ(dac::FieldTypeName(FieldType::ftUnknown), "ftUnknown");
  EXPECT_EQ(dac::FieldTypeName(FieldType::ftString), "ftString");
  EXPECT_EQ(dac::FieldTypeName(FieldType::ftLargeint), "ftLargeint");
  EXPECT_EQ(dac::FieldTypeName(FieldType::ftFMTBcd), "ftFMTBcd");
  EXPECT_EQ(dac::FieldTypeName(FieldType::ftWideMemo), "ftWideMemo");
}

} // namespace
