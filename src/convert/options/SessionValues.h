#pragma once

#include "platform/rtl/IniFile.h"

#include <initializer_list>
#include <string>
#include <string_view>

/// Reads the keys of one section of a session file strictly. A missing or empty key gives the
/// caller's default; a value that no saved session can hold raises rtl::EUserError naming the
/// file, the section, the key and the value, so that a session never runs on a value read
/// otherwise than it was meant.
class TSessionValues {
public:
  TSessionValues(const rtl::IniFile& ini, std::string_view section);

  std::string ReadString(std::string_view key, std::string_view defaultValue) const;
  /// A decimal integer from minimum to maximum; no sign other than a leading "-", no exponent.
  int ReadInteger(std::string_view key, int defaultValue, int minimum, int maximum) const;
  /// "1" (true) or "0" (false), as sessions write Booleans.
  bool ReadBool(std::string_view key, bool defaultValue) const;
  /// One of choices, compared exactly or ignoring ASCII case; the default when the key is missing,
  /// and the empty text when it is empty.
  std::string ReadChoice(std::string_view key, std::string_view defaultValue,
                         std::initializer_list<std::string_view> choices, bool ignoreCase = false) const;
  /// Raises the refusal of value for key, saying what the key holds.
  [[noreturn]] void Refuse(std::string_view key, std::string_view value, std::string_view expected) const;

private:
  const rtl::IniFile& FIni;
  std::string FSection;
};
