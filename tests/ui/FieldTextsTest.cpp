/*
 * Checks the text conversions behind the data views. Font settings go to and from "charset,
 * "name", size, [styles], [colour]". Date-time text is parsed for the picker and written back in
 * its original form. Numbers are shown through a display format, and cell values are shown as
 * text, with byte counts and hex where the bytes are not text.
 */
#include "platform/rtl/Exception.h"
#include "ui/data/DataCellText.h"
#include "ui/data/DateValueText.h"
#include "ui/data/FontText.h"

#include <gtest/gtest.h>

namespace {

TEST(FontText, WrittenFontsReadBackWholeAndEveryUnreadableTextRaises) {
  const struct {
    const char* text;
    const char* name;
    int size;
    bool bold, italic, underline, strikeout;
    const char* color;
  } cases[] = {
      {"1, \"Courier New\", 10, [], [clBlack]", "Courier New", 10, false, false, false, false, "clBlack"},
      {"0, \"Consolas\", 12, [Bold|Italic|Underline|Strikeout], [clDefault]", "Consolas", 12, true, true, true, true,
       "clDefault"},
      {"238, \"A, \"\"B\"\"\", 9, [Italic], [$00FF8000]", "A, \"B\"", 9, false, true, false, false, "$00FF8000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TFontSetting font;
    StringToFont(c.text, font, true);
    EXPECT_EQ(font.Name, c.name);
    EXPECT_EQ(font.Size, c.size);
    EXPECT_EQ(font.Bold, c.bold);
    EXPECT_EQ(font.Italic, c.italic);
    EXPECT_EQ(font.Underline, c.underline);
    EXPECT_EQ(font.Strikeout, c.strikeout);
    EXPECT_EQ(font.Color, c.color);
    TFontSetting again;
    // Writing a read font and reading it again must give the same text, so names holding quotes
    // and commas survive the round trip.
    StringToFont(FontToString(font, true), again, true);
    EXPECT_EQ(FontToString(again, true), FontToString(font, true));
  }
  for (const char* bad : {"", "garbage", "1, \"Courier\", x, []", "1, \"Courier\", 10, [Heavy], [clBlack]",
                          "1, \"Courier\", 10, [], [clPink]", "1, \"Courier\", 10, [], [$0100FF00]",
                          "1, \"Courier, 10, []", "1, \"Courier\", 10, [], [clBlack] tail"}) {
    SCOPED_TRACE(bad);
    TFontSetting font;
    font.Name = "kept";
    // Each unreadable text raises EConvertError before anything is stored: a missing quote or
    // size, an unknown style, an unknown colour name, a colour with a non-zero top byte, or
    // trailing text. The font keeps its old name.
    EXPECT_THROW(StringToFont(bad, font, true), rtl::EConvertError);
    EXPECT_EQ(font.Name, "kept");
  }
  EXPECT_EQ(ColorToRgb("clRed"), 0xFF0000);
  // A "$" colour is read as $00BBGGRR, so $00FF8000 gives blue FF, green 80 and red 00, which is
  // RGB 0x0080FF.
  EXPECT_EQ(ColorToRgb("$00FF8000"), 0x0080FF);
  // The leading number comes out as 1 whatever the first member holds, and with the flag false the
  // colour is left off.
  EXPECT_EQ(FontToString(TFontSetting{5, "X", 8, true, false, false, false, "clRed"}, false), "1, \"X\", 8, [Bold]");
}

TEST(DateValueText, ThePickerHoldsYears100To9999AndShowsOtherValuesAsText) {
  const struct {
    const char* text;
    bool held;
  } cases[] = {
      {"0100-01-01", true},
      {"9999-12-31 23:59:59.999999", true},
      {"2024-02-29 00:00:00", true},
      {"13:45:00.5", true},
      {"0099-12-31", false},
      {"0000-00-00 00:00:00", false},
      {"2023-02-29", false},
      {"838:59:59", false},
      {"25:00:00", false},
      {"2021-03-05T14:07:09", false},
      {"2021-03-05 14:07:09.1234567", false},
      {"5 March 2021", false},
  };
  // Held values must read back as exactly the same text. The picker takes years 100 to 9999, real
  // calendar dates, times under 24 hours and up to six fraction digits, with a space before the
  // time.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto value = ParseDateValue(c.text);
    EXPECT_EQ(value.has_value(), c.held);
    if (value) {
      EXPECT_EQ(DateValueText(*value), c.text);
    }
  }
}

TEST(DateValueText, APickedDateKeepsTheFormAndTheFractionUnlessTheTimeChanges) {
  const auto value = *ParseDateValue("2021-03-05 14:07:09.123456");
  // Changing only the date keeps the six original fraction digits. A new second replaces them with
  // the picked milliseconds padded to six digits, giving 123000.
  EXPECT_EQ(DateValueText(WithPickedTime(value, 2021, 3, 6, 14, 7, 9, 123)), "2021-03-06 14:07:09.123456");
  EXPECT_EQ(DateValueText(WithPickedTime(value, 2021, 3, 5, 14, 7, 10, 123)), "2021-03-05 14:07:10.123000");
  const auto date = *ParseDateValue("0100-01-01");
  // A date-only value stays date-only. A value without a fraction gains three digits once the
  // milliseconds are not zero, giving .250.
  EXPECT_EQ(DateValueText(WithPickedTime(date, 1999, 12, 31, 0, 0, 0, 0)), "1999-12-31");
  const auto plain = *ParseDateValue("2021-03-05 14:07:09");
  EXPECT_EQ(DateValueText(WithPickedTime(plain, 2021, 3, 5, 14, 7, 9, 250)), "2021-03-05 14:07:09.250");
}

} // namespace

namespace {

TEST(DataCellText, NumbersKeepTheDatabasesTextAndLoseOnlyTrailingZerosTheFormatCovers) {
  const struct {
    const char* number;
    const char* format;
    const char* shown;
  } cases[] = {
      {"12.50", "#0.##", "12.5"},
      {"12.00", "#0.##", "12"},
      {"12.345", "#0.##", "12.345"},
      {"3.75", "#0.", "3.75"},
      {"1.5e-20", "#0.####", "1.5e-20"},
      {"-0.10", "#0.##", "-0.1"},
      {"9223372036854775807", "#0", "9223372036854775807"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.number) + " " + c.format);
    // The format only drops trailing zeros its optional "#" digits cover. It never rounds: 12.345
    // keeps three decimals under "#0.##". Exponents and 19-digit integers keep the database's
    // text.
    EXPECT_EQ(ApplyNumberFormat(c.number, c.format), c.shown);
  }
}

TEST(DataCellText, TextShowsItsBreaksAndTabsAsMarksAndIsCutWithoutSplittingACharacter) {
  dac::FieldDef text{"t", dac::FieldType::ftWideMemo};
  // A tab, a CRLF pair, a lone LF and a lone CR each become one mark. CRLF and LF share a mark,
  // and a lone CR gets its own.
  EXPECT_EQ(DataCellText(std::string("a\tb\r\nc\nd\re"), text, ""), "a\u2192b\u21B5c\u21B5d\u240De");
  std::string accents;
  for (int i = 0; i < 300; ++i) accents += "\xC3\xA9";
  const std::string shown = DataCellText(accents, text, "");
  // The text is cut at kCellChars characters, plus an ellipsis. Since each character here takes
  // two bytes, that is 2 * kCellChars bytes, and no character is split.
  EXPECT_EQ(shown, accents.substr(0, 2 * kCellChars) + "\u2026");
  EXPECT_EQ(DataCellText(std::nullopt, text, ""), "NULL");
  // A byte that is not valid UTF-8 is shown as its byte count and hex, like a blob. An empty blob
  // shows only "(0 bytes)".
  EXPECT_EQ(DataCellText(std::string("\xC3"), text, ""), "(1 bytes) C3");
  dac::FieldDef blob{"b", dac::FieldType::ftBlob};
  EXPECT_EQ(DataCellText(std::string("AB"), blob, ""), "(2 bytes) 4142");
  EXPECT_EQ(DataCellText(std::string(), blob, ""), "(0 bytes)");
}

} // namespace
