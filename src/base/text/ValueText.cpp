/*
 * Recognises texts that stand for a null or an unavailable value; IsNotAvailableValue only
 * forwards to IsNotAvailableText.
 */
#include "base/text/ValueText.h"

#include "platform/rtl/Convert.h"

bool IsNullText(std::string_view value) { return value == "null" || value == "(null)"; }

bool IsNotAvailableText(std::string_view value) {
  if (value.empty() || value == "-" || value == "--") return true;
  return rtl::SameText(value, "N/A") || rtl::SameText(value, "NA");
}

bool IsNotAvailableValue(std::string_view value) { return IsNotAvailableText(value); }
