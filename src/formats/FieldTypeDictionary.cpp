/*
 * Stores field types in an ordered map whose comparator folds ASCII letters to lower case, so
 * setting, finding and reading a type match a name in any letter case.
 */
#include "formats/FieldTypeDictionary.h"

#include "platform/rtl/Exception.h"

#include <algorithm>

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

} // namespace

bool TFieldTypeDictionary::LessIgnoringCase::operator()(std::string_view a, std::string_view b) const {
  // The comparator is transparent, so find takes a string_view without building a std::string.
  // Bytes outside A to Z compare unchanged.
  return std::ranges::lexicographical_compare(a, b, [](char x, char y) { return LowerAscii(x) < LowerAscii(y); });
}

void TFieldTypeDictionary::SetType(std::string_view name, dac::FieldType type) {
  // An existing entry keeps its stored spelling and gets only the new type: setting "id" after
  // "ID" leaves one entry named "ID".
  const auto found = FTypes.find(name);
  if (found != FTypes.end())
    found->second = type;
  else
    FTypes.emplace(std::string(name), type);
}

std::optional<dac::FieldType> TFieldTypeDictionary::TryGetType(std::string_view name) const {
  const auto found = FTypes.find(name);
  if (found == FTypes.end()) return std::nullopt;
  return found->second;
}

dac::FieldType TFieldTypeDictionary::GetType(std::string_view name) const {
  const auto type = TryGetType(name);
  if (!type) throw rtl::EInternalError("Key not found: " + std::string(name));
  return *type;
}
