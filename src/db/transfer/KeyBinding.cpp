#include "db/transfer/KeyBinding.h"

#include "db/transfer/NumberBinding.h"
#include "platform/rtl/Convert.h"

#include <string>

namespace {

/// Column types that read a bound value by rules of their own (a year of two digits, the number
/// of an enum member), so that the value stored may equal a key the bound value does not.
constexpr std::string_view kOwnRuleTypes[] = {"year", "enum", "set"};

} // namespace

bool KeyStoredAsBound(dac::FieldType type, std::string_view columnType) {
  if (!IsIntegerKind(type)) return false;
  const std::string lower = rtl::LowerCase(columnType);
  for (const std::string_view own : kOwnRuleTypes)
    if (lower.starts_with(own)) return false;
  return true;
}
