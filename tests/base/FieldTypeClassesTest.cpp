/*
 * Tests the field type classification functions against one table that lists, for every field
 * type, the classes it belongs to.
 */
#include "base/FieldTypeClasses.h"

#include <gtest/gtest.h>

#include <string>

using dac::FieldType;

namespace {

// Class membership of every field type, one letter per class:
// B blob, C clob, D date, T date-time, N number, S string.
struct Membership {
  FieldType type;
  std::string_view classes;
};

// ftDate, ftTime and ftDateTime are both D and T, while ftTimeStamp is only T. ftBoolean, ftBytes,
// ftGuid, ftFMTBcd, ftFixedWideChar and ftUnknown belong to no class.
constexpr Membership kTypes[] = {
    {FieldType::ftUnknown, ""},       {FieldType::ftString, "S"},    {FieldType::ftSmallint, "N"},
    {FieldType::ftInteger, "N"},      {FieldType::ftWord, "N"},      {FieldType::ftBoolean, ""},
    {FieldType::ftFloat, "N"},        {FieldType::ftCurrency, "N"},  {FieldType::ftBCD, "N"},
    {FieldType::ftDate, "DT"},        {FieldType::ftTime, "DT"},     {FieldType::ftDateTime, "DT"},
    {FieldType::ftBytes, ""},         {FieldType::ftVarBytes, "B"},  {FieldType::ftAutoInc, "N"},
    {FieldType::ftBlob, "B"},         {FieldType::ftMemo, "C"},      {FieldType::ftGraphic, "B"},
    {FieldType::ftFmtMemo, "C"},      {FieldType::ftFixedChar, "S"}, {FieldType::ftWideString, "S"},
    {FieldType::ftLargeint, "N"},     {FieldType::ftOraBlob, "B"},   {FieldType::ftOraClob, "C"},
    {FieldType::ftGuid, ""},          {FieldType::ftTimeStamp, "T"}, {FieldType::ftFMTBcd, ""},
    {FieldType::ftFixedWideChar, ""}, {FieldType::ftWideMemo, "C"},
};

// True when the class letter appears in the type's list.
bool Has(std::string_view classes, char c) { return classes.find(c) != std::string_view::npos; }

TEST(FieldTypeClasses, EachTestIsTrueExactlyForItsTypes) {
  for (const auto& [type, classes] : kTypes) {
    SCOPED_TRACE(static_cast<int>(type));
    EXPECT_EQ(IsBlobFieldType(type), Has(classes, 'B'));
    EXPECT_EQ(IsClobFieldType(type), Has(classes, 'C'));
    // A large object is either a blob or a clob, so IsLobFieldType must match the union of B and
    // C.
    EXPECT_EQ(IsLobFieldType(type), Has(classes, 'B') || Has(classes, 'C'));
    EXPECT_EQ(IsDateFieldType(type), Has(classes, 'D'));
    EXPECT_EQ(IsDateTimeFieldType(type), Has(classes, 'T'));
    EXPECT_EQ(IsNumberFieldType(type), Has(classes, 'N'));
    EXPECT_EQ(IsStringFieldType(type), Has(classes, 'S'));
  }
}

// Only lower-case varchar and nvarchar with both brackets count; upper case, a missing bracket or
// another type name all fail.
TEST(FieldTypeClasses, VarcharWithSizeNeedsTheWordAndBothBrackets) {
  const std::pair<std::string_view, bool> cases[] = {
      {"varchar(20)", true}, {"nvarchar(10)", true}, {"VARCHAR(20)", false},
      {"varchar", false},    {"varchar(20", false},  {"char(20)", false},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(IsVarcharWithSize(text), expected);
  }
}

} // namespace
