/*
 * Tests the in-memory log appender. Each entry is a local time stamp, a tab, the text and a
 * newline. A length cap is applied only on every 1001st append: the text is cut to its last
 * characters behind "......" and then split into lines again.
 */
#include "base/log/MemoryLogAppender.h"

#include "support/FakeClock.h"

#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/StringList.h"

#include <gtest/gtest.h>

#include <string>

namespace {

rtl::TDateTime SampleTime() { return rtl::EncodeDateTime({2024, 1, 31}, {14, 5, 9, 123}); }

TEST(MemoryLogAppender, EntryIsLocalTimeWithTimeSeparatorsTabAndLine) {
  testsupport::FakeClock clock(SampleTime());
  // The time separator from the run-time settings is used between all four time parts,
  // milliseconds included.
  const struct {
    char separator;
    const char* expected;
  } cases[] = {{':', "2024-01-31 14:05:09:123\t[error]\tdisk full\n"},
               {'.', "2024-01-31 14.05.09.123\t[error]\tdisk full\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.separator);
    rtl::FormatSettings settings;
    settings.TimeSeparator = c.separator;
    rtl::ScopedFormatSettings scoped(settings);
    TMemoryLogAppender appender(clock);
    appender.Append("[error]\tdisk full");
    EXPECT_EQ(appender.GetText(), c.expected);
  }
}

TEST(MemoryLogAppender, CapIsEnforcedOnlyOnEvery1001stAppend) {
  testsupport::FakeClock clock(SampleTime());
  TMemoryLogAppender appender(clock);
  // With a cap of 20, the trim keeps "......" plus the last 14 characters (20 − 6). The first 1000
  // appends grow the text freely.
  appender.SetMaxLength(20);
  for (int i = 1; i <= 1000; ++i) appender.Append("line " + std::to_string(i));
  const std::string before = appender.GetText();
  EXPECT_EQ(before.substr(0, 35), "2024-01-31 14:05:09:123\tline 1\n2024");

  appender.Append("line 1001");
  const std::string joined = before + "2024-01-31 14:05:09:123\tline 1001\n";
  EXPECT_EQ(appender.GetText(), "......" + joined.substr(joined.size() - 14));
  EXPECT_EQ(appender.GetText().size(), 20u);

  // The count starts again: the next 1000 appends grow the text past the cap.
  appender.Append("line 1002");
  EXPECT_GT(appender.GetText().size(), 20u);
}

TEST(MemoryLogAppender, TrimSplitsTheKeptTextAtEveryLineBreakItHolds) {
  // The last three entries hold line breaks of each kind; the cap cuts inside the first of those
  // entries or in the middle of its CR LF.
  const std::string stamp = "2024-01-31 14:05:09:123\t";
  // Cap 60 keeps the last 54 characters. The two final entries are 28 + 27 = 55 characters, so the
  // first stamp loses one character. Cap 64 keeps 58 characters, cutting between the CR and LF of
  // "a\r\nb". After the cut, CR and CR LF become LF, and the blank line after "e" stays.
  const struct {
    std::int32_t maxLength;
    std::string expected;
  } cases[] = {{60, "......" + stamp.substr(1) + "c\nd\n" + stamp + "e\n\n"},
               {64, "......\nb\n" + stamp + "c\nd\n" + stamp + "e\n\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.maxLength);
    testsupport::FakeClock clock(SampleTime());
    TMemoryLogAppender appender(clock);
    appender.SetMaxLength(c.maxLength);
    for (int i = 1; i <= 998; ++i) appender.Append("line " + std::to_string(i));
    appender.Append("a\r\nb");
    appender.Append("c\rd");
    appender.Append("e\n");
    EXPECT_EQ(appender.GetText(), c.expected);
  }
}

// Over many trims, with entries holding breaks of every kind before and after each trim, the text
// is always what cutting the whole joined text and splitting it again gives.
TEST(MemoryLogAppender, EveryTrimGivesTheCutJoinedTextSplitAgain) {
  // The expected text is built alongside the appender. It is cut and split again on every 1001st
  // entry, and only when it is longer than the cap; at cap 7, just one character follows the dots.
  const std::string stamp = "2024-01-31 14:05:09:123\t";
  for (const std::int32_t maxLength : {7, 64, 301}) {
    SCOPED_TRACE(maxLength);
    testsupport::FakeClock clock(SampleTime());
    TMemoryLogAppender appender(clock);
    appender.SetMaxLength(maxLength);
    std::string expected;
    for (int i = 1; i <= 3500; ++i) {
      const std::string line = i % 7 == 0    ? "a\r\nb " + std::to_string(i)
                               : i % 11 == 0 ? "c\rd\r"
                               : i % 13 == 0 ? "e\n\nf\n"
                                             : "line " + std::to_string(i);
      appender.Append(line);
      expected += stamp + line + "\n";
      if (i % 1001 == 0 && expected.size() > static_cast<std::size_t>(maxLength)) {
        rtl::StringList lines;
        lines.SetText("......" + expected.substr(expected.size() - static_cast<std::size_t>(maxLength - 6)));
        expected = lines.Text();
      }
      ASSERT_EQ(appender.GetText(), expected) << "after entry " << i;
    }
  }
}

// Without SetMaxLength, 2500 appends keep every line, and Clear leaves empty text.
TEST(MemoryLogAppender, WithoutCapKeepsEverythingAndClearEmpties) {
  TMemoryLogAppender appender;
  for (int i = 0; i < 2500; ++i) appender.Append("x");
  rtl::StringList lines;
  lines.SetText(appender.GetText());
  EXPECT_EQ(lines.Count(), 2500);
  appender.Clear();
  EXPECT_EQ(appender.GetText(), "");
}

} // namespace
