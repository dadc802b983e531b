/*
 * Tests TDateLocaleTranslator, which finds a locale's AM/PM strings and short month names in a
 * value. It replaces them with English designators, with lower-case English month names or with
 * month numbers. The settings come from the constructor, or by default from the process-wide
 * settings.
 */
#include "formats/DateLocaleTranslator.h"

#include <gtest/gtest.h>

#include <string>

namespace {

rtl::FormatSettings GermanSettings() {
  rtl::FormatSettings settings;
  settings.TimeAMString = "vorm.";
  settings.TimePMString = "nachm.";
  settings.ShortMonthNames = {"Jan", "Feb", "M\xC3\xA4r", "Apr", "Mai", "Jun",
                              "Jul", "Aug", "Sep",        "Okt", "Nov", "Dez"};
  return settings;
}

// Holds one input with the expected result of each translator method: two checks for finding local
// text and three translations.
struct TranslateCase {
  std::string value;
  bool hasAMPM;
  std::string ampm;
  bool hasMonth;
  std::string months;
  std::string numbers;
};

// Matching is case-sensitive, and each name is replaced only at its first occurrence.
// MonthNamesToNumbers also turns English names into numbers and lower-cases what it leaves, so
// "NACHM." becomes "nachm." and the second "Okt" becomes "okt".
TEST(DateLocaleTranslator, MapsLocalDesignatorsAndMonthNamesToEnglishAndNumbers) {
  const TDateLocaleTranslator translator(GermanSettings());
  const TranslateCase cases[] = {
      {"02 M\xC3\xA4r 2014 3:04 nachm.", true, "02 M\xC3\xA4r 2014 3:04 PM", true, "02 mar 2014 3:04 nachm.",
       "02 3 2014 3:04 nachm."},
      {"01 Mai 2014 vorm.", true, "01 Mai 2014 AM", true, "01 may 2014 vorm.", "01 5 2014 vorm."},
      {"31 Dez 2014", false, "31 Dez 2014", true, "31 dec 2014", "31 12 2014"},
      // Case-sensitive: neither "NACHM." nor "mai" is the locale's text.
      {"1 mai 2014 NACHM.", false, "1 mai 2014 NACHM.", false, "1 mai 2014 NACHM.", "1 mai 2014 nachm."},
      // English names pass through to numbers even where the locale has other names.
      {"Oct 5", false, "Oct 5", false, "Oct 5", "10 5"},
      // Only the first occurrence of each name is translated.
      {"Okt Okt", false, "Okt Okt", true, "oct Okt", "10 okt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(translator.HasLocalAMPM(c.value), c.hasAMPM);
    EXPECT_EQ(translator.TranslateAMPM(c.value), c.ampm);
    EXPECT_EQ(translator.HasLocalMonthName(c.value), c.hasMonth);
    EXPECT_EQ(translator.TranslateMonthNames(c.value), c.months);
    EXPECT_EQ(translator.MonthNamesToNumbers(c.value), c.numbers);
  }
}

// With both designators cleared, no value reports a local AM/PM and translation returns it
// unchanged, so an empty designator matches nothing.
TEST(DateLocaleTranslator, EmptyDesignatorsNeverCount) {
  rtl::FormatSettings settings;
  settings.TimeAMString.clear();
  settings.TimePMString.clear();
  const TDateLocaleTranslator translator(settings);
  EXPECT_FALSE(translator.HasLocalAMPM("10:11:12"));
  EXPECT_EQ(translator.TranslateAMPM("10:11:12"), "10:11:12");
}

// A default-built translator reads the settings installed by the scoped guard, which turns
// "nachm." into "PM".
TEST(DateLocaleTranslator, TakesTheProcessWideSettingsByDefault) {
  const rtl::ScopedFormatSettings german(GermanSettings());
  const TDateLocaleTranslator translator;
  EXPECT_EQ(translator.TranslateAMPM("3:04 nachm."), "3:04 PM");
}

} // namespace
