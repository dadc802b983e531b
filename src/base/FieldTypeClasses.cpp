/*
 * Groups dac field types into classes by testing membership in fixed lists. The LOB and date-time
 * tests combine the narrower tests.
 */
#include "base/FieldTypeClasses.h"

#include <initializer_list>

using dac::FieldType;

namespace {

// Searches the given list in order; an empty list gives false.
bool IsOneOf(FieldType type, std::initializer_list<FieldType> types) {
  for (FieldType candidate : types) {
    if (type == candidate) return true;
  }
  return false;
}

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

} // namespace

bool IsBlobFieldType(FieldType type) {
  return IsOneOf(type, {FieldType::ftVarBytes, FieldType::ftBlob, FieldType::ftGraphic, FieldType::ftOraBlob});
}

bool IsClobFieldType(FieldType type) {
  return IsOneOf(type, {FieldType::ftMemo, FieldType::ftFmtMemo, FieldType::ftOraClob, FieldType::ftWideMemo});
}

bool IsLobFieldType(FieldType type) { return IsBlobFieldType(type) || IsClobFieldType(type); }

bool IsDateFieldType(FieldType type) {
  return IsOneOf(type, {FieldType::ftDate, FieldType::ftTime, FieldType::ftDateTime});
}

// ftTimeStamp is the only type this test adds to IsDateFieldType.
bool IsDateTimeFieldType(FieldType type) { return IsDateFieldType(type) || type == FieldType::ftTimeStamp; }

bool IsNumberFieldType(FieldType type) {
  return IsOneOf(type, {FieldType::ftSmallint, FieldType::ftInteger, FieldType::ftWord, FieldType::ftFloat,
                        FieldType::ftCurrency, FieldType::ftBCD, FieldType::ftAutoInc, FieldType::ftLargeint});
}

bool IsStringFieldType(FieldType type) {
  return IsOneOf(type, {FieldType::ftString, FieldType::ftFixedChar, FieldType::ftWideString});
}

// Each part is searched for anywhere in the text, independently of the others, so "nvarchar(50)"
// passes too.
bool IsVarcharWithSize(std::string_view typeText) {
  return Contains(typeText, "varchar") && Contains(typeText, "(") && Contains(typeText, ")");
}
