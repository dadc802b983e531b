/*
 * Checks that the parser CreateDateFormatParser builds for each kind name reshapes values and
 * spells formats the way that kind expects. KindValueCases gives ConvertValue one value and a
 * generic format and compares the exact text it returns. KindSpellingCases compares ToDBFormat and
 * the ftDateTime SQL format for one generic format. Two tests cover the SYSDATE keyword: one uses
 * the system clock and checks only the shape of the result, and one uses a FakeClock that is moved
 * between calls.
 */
#include "formats/DateFormatParserFactory.h"

#include "base/log/Clock.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One row of the value table: the kind name the parser is built for, the source text, the generic
// format it is read by, and the exact text ConvertValue must return.
struct KindCase {
  std::string kind;
  std::string value;
  std::string format;
  std::string converted;
};
// googletest calls this to name a failing row by kind, value and format instead of printing the
// struct's raw bytes.
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.kind << " " << c.value << " as " << c.format; }

class KindValueCases : public testing::TestWithParam<KindCase> {};

TEST_P(KindValueCases, ValuesReachTheShapeTheKindReads) {
  // The system clock is enough here because no row uses a clock-dependent keyword.
  auto parser = CreateDateFormatParser(GetParam().kind, SystemClock());
  EXPECT_EQ(parser->ConvertValue(GetParam().value, GetParam().format), GetParam().converted);
}

// Expected texts are compared as whole strings, so each row pins its kind's exact output. The two
// two-digit-year rows show this: one kind keeps the short year ("14-01-02") and another widens it
// ("01-02-2014"). The last row passes its value through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, KindValueCases,
    testing::Values(
        KindCase{"Access", "20140102", "yyyymmdd", "2014-01-02"}, KindCase{"Access", "201401", "yyyymm", "2014-01-01"},
        KindCase{"Access", "02/01/14", "dd/mm/yy", "14-01-02"},
        KindCase{"Access", "02.01.2014 10:11:12", "dd.mm.yyyy hh24:mi:ss", "2014-01-02 10:11:12"},
        KindCase{"Access", "2014-01-02T10:11:12.123", "yyyy-mm-ddThh24:mi:ss.fff", "2014-01-02 10:11:12"},
        KindCase{"Access", "20140102101112", "yyyymmddhh24miss", "2014-01-02 10:11:12"},
        KindCase{"Access", "2014-01-02 10:11:12 UTC", "yyyy-mm-dd hh24:mi:ss UTC", "2014-01-02 10:11:12"},
        KindCase{"Access", "Tue Jan 02 10:11:12 +0100 2014", "dy mon dd hh24:mi:ss TZR yyyy", "jan 02 2014 10:11:12"},
        KindCase{"DBF", "2014_01_02 10:11:12", "yyyy_mm_dd hh24:mi:ss", "2014_01_02 10:11:12"},
        KindCase{"DBF", "2014_01_02_10:11:12", "yyyy_mm_dd_hh24:mi:ss", "2014-01-02 10:11:12"},
        KindCase{"SQL Server", "02/01/2014", "dd/mm/yyyy", "2014-01-02"},
        KindCase{"SQL Server", "01/02/14", "mm/dd/yy", "01-02-2014"},
        KindCase{"SQL Server", "02 Jan 2014", "dd mon yyyy", "2014-1-02"},
        KindCase{"SQL Server", "2014-01", "yyyy-mm", "2014-01-01"},
        KindCase{"Oracle", "2014-01-02 10:11:12.9081726", "yyyy-mm-dd hh24:mi:ss.fffffff",
                 "2014-01-02 10:11:12.908172"},
        KindCase{"Oracle", "2014-01-02 10:11:12.9081726 +01:00", "yyyy-mm-dd hh24:mi:ss.fffffff TZR",
                 "2014-01-02 10:11:12.908172 +01:00"},
        KindCase{"DB2", "2014-01-02T10:11:12Z", "yyyy-mm-ddThh24:mi:ssZ", "2014-01-02 10:11:12"},
        KindCase{"PostgreSQL", "2014-01-02T10:11:12+01:00", "yyyy-mm-ddThh24:mi:ssTZR", "2014-01-02T10:11:12"},
        KindCase{"Azure SQL", "02/01/2014", "dd/mm/yyyy", "02/01/2014"}));

// dbFormat is what ToDBFormat returns. sqlFormat is what GetSqlDateFormat returns, and for some
// kinds that is a whole conversion expression around the ParamName placeholder rather than a bare
// format.
struct SpellingCase {
  std::string kind;
  std::string format;
  std::string dbFormat;
  std::string sqlFormat;
};
void PrintTo(const SpellingCase& c, std::ostream* os) { *os << c.kind << " " << c.format; }

class KindSpellingCases : public testing::TestWithParam<SpellingCase> {};

TEST_P(KindSpellingCases, FormatsAreSpelledTheKindsWay) {
  auto parser = CreateDateFormatParser(GetParam().kind, SystemClock());
  EXPECT_EQ(parser->ToDBFormat(GetParam().format), GetParam().dbFormat);
  // Only ftDateTime is exercised. The rows show the SQL format can drop parts of dbFormat, such as
  // the zone or the literal "Z".
  EXPECT_EQ(parser->GetSqlDateFormat(GetParam().format, dac::FieldType::ftDateTime), GetParam().sqlFormat);
}

// Generic fraction runs map to each kind's own token, for example "fff" to FF3 or MS and "ffffff"
// to FF6 or US. A literal "T" is double-quoted for some kinds and left bare for another.
INSTANTIATE_TEST_SUITE_P(
    Cases, KindSpellingCases,
    testing::Values(
        SpellingCase{"Oracle", "yyyy-mm-ddThh24:mi:ss.fffTZR", "YYYY-MM-DD\"T\"HH24:MI:SS.FF3TZH:TZM",
                     "TO_DATE(to_char(TO_TIMESTAMP_TZ(ParamName,'YYYY-MM-DD\"T\"HH24:MI:SS.FF3TZH:TZM'),"
                     "'YYYY-MM-DD HH24:MI:SS'),'YYYY-MM-DD HH24:MI:SS')"},
        SpellingCase{"Oracle", "yyyy-mm-dd hh24:mi:ss.ffffff", "YYYY-MM-DD HH24:MI:SS.FF6",
                     "TO_DATE(to_char(TO_TIMESTAMP(ParamName,'YYYY-MM-DD HH24:MI:SS.FF6'),'YYYY-MM-DD HH24:MI:SS'),"
                     "'YYYY-MM-DD HH24:MI:SS')"},
        SpellingCase{"Oracle", "yyyy-mm-ddThh24:mi:ssZ", "YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"",
                     "YYYY-MM-DD\"T\"HH24:MI:SS\"Z\""},
        SpellingCase{"Oracle", "Excel Date", "EXCEL DATE", "YYYY-MM-DD"},
        SpellingCase{"DB2", "yyyy-mm-ddThh24:mi:ss.ffffffZ", "YYYY-MM-DDTHH24:MI:SS.FF6Z", "YYYY-MM-DD HH24:MI:SS.FF6"},
        SpellingCase{"DB2", "Excel DateTime", "EXCEL DATETIME", "YYYY-MM-DD HH24:MI:SS"},
        SpellingCase{"PostgreSQL", "yyyy-mm-ddThh24:mi:ss.fff", "YYYY-MM-DD\"T\"HH24:MI:SS.MS",
                     "YYYY-MM-DD\"T\"HH24:MI:SS.MS"},
        SpellingCase{"Redshift", "yyyy-mm-dd hh24:mi:ss.ffffffTZR", "YYYY-MM-DD HH24:MI:SS.USTZR",
                     "YYYY-MM-DD HH24:MI:SS.US"},
        SpellingCase{"Access", "yyyy-mm-dd hh24:mi:ss.fff", "yyyy-mm-dd hh:mi:ss.nnn", "yyyy-mm-dd hh24:mi:ss.fff"},
        SpellingCase{"SQL Server", "dd/mm/yyyy hh24:mi:ss", "dd/mm/yyyy hh:mi:ss", "dd/mm/yyyy hh24:mi:ss"},
        SpellingCase{"SQLite", "yyyy-mm-dd hh24:mi:ss", "yyyy-mm-dd hh24:mi:ss", "yyyy-mm-dd hh24:mi:ss"}));

// The value depends on the wall clock, so only two things are checked: the length of 26
// characters, taken from the sample string, and a six-digit zero fraction.
TEST(KindDateFormatParsers, OracleSysdateBecomesTheTimeOfConversionInTheSetting) {
  auto parser = CreateDateFormatParser("Oracle", SystemClock());
  const std::string now = parser->ConvertValue("SYSDATE", "YYYY-MM-DD HH24:MI:SS.FF6");
  EXPECT_EQ(now.size(), std::string("2014-01-02 10:11:12.000000").size());
  EXPECT_EQ(now.substr(now.size() - 7), ".000000");
}

TEST(KindDateFormatParsers, OracleSysdateIsReadFromTheClockTheParserWasGiven) {
  // The fake clock starts at 2014-01-02 10:11:12, so the first conversion must return exactly that
  // time.
  testsupport::FakeClock clock(rtl::EncodeDateTime({2014, 1, 2}, {10, 11, 12, 0}));
  auto parser = CreateDateFormatParser("Oracle", clock);
  EXPECT_EQ(parser->ConvertValue("sysdate", "YYYY-MM-DD HH24:MI:SS"), "2014-01-02 10:11:12");
  // The clock moves after the parser exists and the second result follows it, so the parser reads
  // the clock it was given at each conversion. The keyword is spelled in three letter cases across
  // these tests.
  clock.SetNow(rtl::EncodeDateTime({2031, 7, 4}, {23, 59, 58, 0}));
  EXPECT_EQ(parser->ConvertValue("SysDate", "YYYY-MM-DD HH24:MI:SS"), "2031-07-04 23:59:58");
}

} // namespace
