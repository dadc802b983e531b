/*
 * Reads typed values from one section of a session file. Each typed reader takes the raw text
 * through ReadString with an empty default and returns the caller's default on empty text.
 * Otherwise it converts the text or passes it to Refuse, which throws a user error naming the
 * file, section, key and expected form.
 */
#include "convert/options/SessionValues.h"

#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"

#include <charconv>
#include <cstdint>

namespace {

/// value as a decimal integer, or false when it is anything else.
bool ParseDecimal(std::string_view value, std::int64_t& number) {
  // Texts longer than 19 characters are refused before parsing; from_chars reports overflow
  // itself, and last == end rejects trailing text such as "12a" or "1e3".
  if (value.empty() || value.size() > 19) return false;
  const char* end = value.data() + value.size();
  const auto [last, error] = std::from_chars(value.data(), end, number);
  return error == std::errc() && last == end;
}

// Quotes each choice and joins them with ", ", so {A, B} gives "A", "B" for the refusal text.
std::string JoinChoices(std::initializer_list<std::string_view> choices) {
  std::string text;
  for (const std::string_view choice : choices) text += (text.empty() ? "\"" : ", \"") + std::string(choice) + "\"";
  return text;
}

} // namespace

TSessionValues::TSessionValues(const rtl::IniFile& ini, std::string_view section) : FIni(ini), FSection(section) {}

std::string TSessionValues::ReadString(std::string_view key, std::string_view defaultValue) const {
  return FIni.ReadString(FSection, key, defaultValue);
}

int TSessionValues::ReadInteger(std::string_view key, int defaultValue, int minimum, int maximum) const {
  const std::string value = ReadString(key, "");
  if (value.empty()) return defaultValue;
  std::int64_t number = 0;
  // Parsing into int64 lets a value beyond int's range fail the range check instead of wrapping,
  // so the narrowing cast below is exact.
  if (!ParseDecimal(value, number) || number < minimum || number > maximum)
    Refuse(key, value, "a whole number from " + std::to_string(minimum) + " to " + std::to_string(maximum));
  return static_cast<int>(number);
}

bool TSessionValues::ReadBool(std::string_view key, bool defaultValue) const {
  const std::string value = ReadString(key, "");
  if (value.empty()) return defaultValue;
  if (value != "0" && value != "1") Refuse(key, value, "\"1\" or \"0\"");
  return value == "1";
}

std::string TSessionValues::ReadChoice(std::string_view key, std::string_view defaultValue,
                                       std::initializer_list<std::string_view> choices, bool ignoreCase) const {
  const std::string value = ReadString(key, defaultValue);
  // An empty value or the default itself is returned unchecked, so a default outside choices still
  // reads back.
  if (value.empty() || value == defaultValue) return value;
  for (const std::string_view choice : choices)
    if (ignoreCase ? rtl::SameText(value, choice) : value == choice) return value;
  Refuse(key, value, "one of " + JoinChoices(choices));
}

void TSessionValues::Refuse(std::string_view key, std::string_view value, std::string_view expected) const {
  throw rtl::EUserError("Session file \"" + FIni.FileName() + "\", section [" + FSection + "], key \"" +
                        std::string(key) + "\": the value \"" + std::string(value) + "\" is not valid (expected " +
                        std::string(expected) + ").");
}
