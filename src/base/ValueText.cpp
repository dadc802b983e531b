/*
 * Recognises placeholder texts for missing values: the two null spellings, and the empty text, one
 * or two dashes, or N/A and NA in any letter case.
 */
#include "base/ValueText.h"

#include "platform/rtl/Convert.h"

bool IsNullText(std::string_view value) { return value == "null" || value == "(null)"; }

bool IsNotAvailableText(std::string_view value) {
  if (value.empty() || value == "-" || value == "--") return true;
  const std::string upper = rtl::UpperCase(value);
  return upper == "N/A" || upper == "NA";
}

bool IsNotAvailableValue(std::string_view value) { return IsNotAvailableText(value); }
