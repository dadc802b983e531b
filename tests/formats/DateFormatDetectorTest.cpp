/*
 * Checks TDateFormatDetector against a table of sample strings, each paired with the format name
 * Detect must return. One test runs every case through Detect. The other walks the detector's rows
 * by index. It requires that some case both expects a row's name and is detected as it, which
 * proves that no earlier row shadows that row. The cases also fix how values are normalised
 * (trimmed, unquoted, upper-cased), and that the first row that accepts a value names its format.
 */
#include "formats/DateFormatDetector.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One raw input and the exact name Detect must give for it; "Cannot Detect" is the name expected
// when no row accepts the value.
struct DetectCase {
  // Passed to Detect unchanged, including quotes, blanks, control characters and lower-case
  // letters, because the detector normalises the value before matching.
  std::string value;
  // Compared by exact string equality, so case matters. The reachability test also matches it
  // against FormatName(row) to tie a case to a row.
  std::string format;
};

// Besides the documented examples, every row of the table has a value written for it that no
// earlier row takes, so a slip in any expression, name or position shows here.
const DetectCase kDetectCases[] = {
    // Nothing to detect.
    {"", "Cannot Detect"},
    {"   ", "Cannot Detect"},
    {"abc", "Cannot Detect"},
    {"''", "Cannot Detect"},
    // Order decides between values that several rows accept.
    {"01/02/2014", "mm/dd/yyyy"},
    {"13/02/2014", "dd/mm/yyyy"},
    {"201401", "yyyymm"},
    {"201201", "yymmdd"},
    {"20140102", "yyyymmdd"},
    {"20140102101112", "yyyymmddhh24miss"},
    {"2014", "Excel Date"},
    {"20140", "Excel Date"},
    {"0.5", "Excel Time"},
    {"1.5", "Excel DateTime"},
    {"40000.25", "Excel DateTime"},
    {"2014-01", "yyyy-mm"},
    {"12:30:45", "hh24:mi:ss"},
    {"24:00:00", "hh24:mi:ss"},
    {"12:30:45 pm", "hh24:mi:ss AM"},
    {"2014-01-02 10:11:12.1", "yyyy-mm-dd hh24:mi:ss.f"},
    {"2014-01-02 10:11:12.12", "yyyy-mm-dd hh24:mi:ss.ff"},
    {"2014x01x02 10:11:12.123", "yyyy.mm.dd hh24:mi:ss.fff"},
    {"Mon, 02 Jan 2014", "dy, dd mon yyyy"},
    {"Jan 02, 2014", "mon dd, yyyy"},
    {"Tue Jan 02 2014 10:11:12 GMT+0100", "dy mon dd yyyy hh24:mi:ss GMTTZR"},
    {"ISODate(\"2014-01-02T10:11:12.000Z\")", "ISODate"},
    {"ISODate(whatever follows", "ISODate"},
    // Zones: only the forms with a fraction take a blank before the offset.
    {"2014-01-02T10:11:12+01:00", "yyyy-mm-ddThh24:mi:ssTZR"},
    {"2014-01-02 10:11:12 +01:00", "Cannot Detect"},
    // The day-first expression of "dd-mm-yy hh24:mi": a year-first value is no longer taken.
    {"14-01-02 10:11", "dd-mm-yy hh24:mi"},
    {"45-01-02 10:11", "Cannot Detect"},
    // Normalisation: blanks and control characters, one layer of each quote, upper-casing.
    {"'2014-01-02'", "yyyy-mm-dd"},
    {"\"2014-01-02\"", "yyyy-mm-dd"},
    {"\"'2014-01-02'\"", "yyyy-mm-dd"},
    {"'2014-01-02' trailing text", "yyyy-mm-dd"},
    {"  2014-01-02 \t\r\n", "yyyy-mm-dd"},
    {"\" 2014-01-02\"", "Cannot Detect"},
    {"2014-01-02t10:11:12z", "yyyy-mm-ddThh24:mi:ssZ"},
    {"isodate(\"2014-01-02\")", "ISODate"},
    {"2014-01-02\n10:11:12", "yyyy-mm-dd hh24:mi:ss"},
    // One value per row, in table order.
    {"ISODate(\"2014-12-31T23:59:59.999Z\")", "ISODate"},
    {"12/31/2014", "mm/dd/yyyy"},
    {"2014.12.31", "yyyy.mm.dd"},
    {"31/12/2014", "dd/mm/yyyy"},
    {"31.12.2014", "dd.mm.yyyy"},
    {"31-12-2014", "dd-mm-yyyy"},
    {"31 Dec 2014", "dd mon yyyy"},
    {"Dec 31, 2014", "mon dd, yyyy"},
    {"12-31-2014", "mm-dd-yyyy"},
    {"2014/12/31", "yyyy/mm/dd"},
    {"20141231", "yyyymmdd"},
    {"12/31/14", "mm/dd/yy"},
    {"14.12.31", "yy.mm.dd"},
    {"31/12/14", "dd/mm/yy"},
    {"31.12.45", "dd.mm.yy"},
    {"31-12-45", "dd-mm-yy"},
    {"31 Dec 14", "dd mon yy"},
    {"Dec 31, 14", "mon dd, yy"},
    {"12-31-45", "mm-dd-yy"},
    {"45/12/31", "yy/mm/dd"},
    {"451231", "yymmdd"},
    {"2014-12-31", "yyyy-mm-dd"},
    {"31-Dec-14", "dd-mon-yy"},
    {"Wed, 31 Dec 2014", "dy, dd mon yyyy"},
    {"31.12.2014.", "dd.mm.yyyy."},
    {"2014:12:31", "yyyy:mm:dd"},
    {"201412", "yyyymm"},
    {"2014-12", "yyyy-mm"},
    {"23:59:59", "hh24:mi:ss"},
    {"20141231235959", "yyyymmddhh24miss"},
    {"2014-12-31 23:59:59", "yyyy-mm-dd hh24:mi:ss"},
    {"2014-12-31 23:59", "yyyy-mm-dd hh24:mi"},
    {"20141231 23:59:59", "yyyymmdd hh24:mi:ss"},
    {"2014 12 31 23:59:59", "yyyy mm dd hh24:mi:ss"},
    {"31/12/2014 23:59:59", "dd/mm/yyyy hh24:mi:ss"},
    {"12.31.2014 23.59.59", "mm.dd.yyyy hh24.mi.ss"},
    {"2014/12/31 23:59", "yyyy/mm/dd hh24:mi"},
    {"31/12/2014 23:59", "dd/mm/yyyy hh24:mi"},
    {"2014-12-31T23:59:59", "yyyy-mm-ddThh24:mi:ss"},
    {"31.12.2014. 23:59:59", "dd.mm.yyyy. hh24:mi:ss"},
    {"31.12.2014 23:59:59", "dd.mm.yyyy hh24:mi:ss"},
    {"2014/12/31 23:59:59", "yyyy/mm/dd hh24:mi:ss"},
    {"12/31/14 23:59:59", "mm/dd/yy hh24:mi:ss"},
    {"31-12-14 23:59", "dd-mm-yy hh24:mi"},
    {"31/12/2014 23.59", "dd/mm/yyyy hh24.mi"},
    {"2014_12_31_23:59:59", "yyyy_mm_dd_hh24:mi:ss"},
    {"2014_12_31 23:59:59", "yyyy_mm_dd hh24:mi:ss"},
    {"2014_12_31 23_59_59", "yyyy_mm_dd hh24_mi_ss"},
    {"2014:12:31 23:59:59", "yyyy:mm:dd hh24:mi:ss"},
    {"2014-12-31 23:59:59.9", "yyyy-mm-dd hh24:mi:ss.f"},
    {"2014-12-31 23:59:59.99", "yyyy-mm-dd hh24:mi:ss.ff"},
    {"31 Dec 2014 23:59:59:999", "dd mon yyyy hh24:mi:ss:fff"},
    {"23:59:59:999", "hh24:mi:ss:fff"},
    {"2014-12-31 23:59:59.999", "yyyy-mm-dd hh24:mi:ss.fff"},
    {"2014-12-31 23:59:59.9999", "yyyy-mm-dd hh24:mi:ss.ffff"},
    {"2014-12-31 23:59:59.99999", "yyyy-mm-dd hh24:mi:ss.fffff"},
    {"2014-12-31T23:59:59.999", "yyyy-mm-ddThh24:mi:ss.fff"},
    {"2014.12.31 23:59:59.999", "yyyy.mm.dd hh24:mi:ss.fff"},
    {"2014-12-31T23:59:59.999999", "yyyy-mm-ddThh24:mi:ss.ffffff"},
    {"2014-12-31-23.59.59.999999", "yyyy-mm-dd-hh24.mi.ss.ffffff"},
    {"2014-12-31 23:59:59.999999", "yyyy-mm-dd hh24:mi:ss.ffffff"},
    {"2014-12-31 23:59:59.9999999", "yyyy-mm-dd hh24:mi:ss.fffffff"},
    {"2014-12-31 23:59:59.999999999", "yyyy-mm-dd hh24:mi:ss.fffffffff"},
    {"12/31/14 11:59:59 PM", "mm/dd/yy hh:mi:ss AM"},
    {"11:59:59 PM", "hh24:mi:ss AM"},
    {"Dec 31 2014 11:59PM", "mon dd yyyy hh:miAM"},
    {"Dec 31 2014 11:59:59:999PM", "mon dd yyyy hh:mi:ss:fffAM"},
    {"2014/12/31 PM 11:59:59", "yyyy/mm/dd AM hh:mi:ss"},
    {"2014-12-31 PM 11:59:59", "yyyy-mm-dd AM hh:mi:ss"},
    {"12/31/2014 11:59:59 PM", "mm/dd/yyyy hh:mi:ss AM"},
    {"31/12/2014 11:59:59 PM", "dd/mm/yyyy hh:mi:ss AM"},
    {"12/31/14 11:59 PM", "mm/dd/yy hh:mi AM"},
    {"2014-12-31 23:59:59Z", "yyyy-mm-dd hh24:mi:ssZ"},
    {"2014-12-31T23:59:59Z", "yyyy-mm-ddThh24:mi:ssZ"},
    {"2014-12-31T23:59:59.999Z", "yyyy-mm-ddThh24:mi:ss.fffZ"},
    {"2014-12-31T23:59:59.999999Z", "yyyy-mm-ddThh24:mi:ss.ffffffZ"},
    {"31/Dec/2014:23:59:59 +0100", "dd/mon/yyyy:hh24:mi:ss TZR"},
    {"2014-12-31 23:59:59.9999999 +01:00", "yyyy-mm-dd hh24:mi:ss.fffffff TZR"},
    {"2014-12-31 23:59:59.999999+01:00", "yyyy-mm-dd hh24:mi:ss.ffffffTZR"},
    {"Wed, 31 Dec 2014 23:59:59 +0100", "dy, dd mon yyyy hh24:mi:ss TZR"},
    {"Wed Dec 31 2014 23:59:59 GMT+0100", "dy mon dd yyyy hh24:mi:ss GMTTZR"},
    {"Wed Dec 31 23:59:59 +0100 2014", "dy mon dd hh24:mi:ss TZR yyyy"},
    {"2014-12-31 23:59:59+01:00", "yyyy-mm-dd hh24:mi:ssTZR"},
    {"2014-12-31T23:59:59+01:00", "yyyy-mm-ddThh24:mi:ssTZR"},
    {"2014-12-31T23:59:59.999+01:00", "yyyy-mm-ddThh24:mi:ss.fffTZR"},
    {"2014:12:31 23:59:59+01:00", "yyyy:mm:dd hh24:mi:ssTZR"},
    {"2014-12-31 23:59:59 UTC", "yyyy-mm-dd hh24:mi:ss UTC"},
    {"0.75", "Excel Time"},
    {"41999", "Excel Date"},
    {"41999.75", "Excel DateTime"},
};

// One detector serves every case in turn. SCOPED_TRACE puts the input into the failure message, so
// a wrong name points straight at its value.
TEST(DateFormatDetector, FirstMatchingRowOfTheNormalisedValueNamesTheFormat) {
  TDateFormatDetector detector;
  for (const auto& c : kDetectCases) {
    SCOPED_TRACE("value: " + c.value);
    EXPECT_EQ(detector.Detect(c.value), c.format);
  }
}

// A row passes only if a case expects its name and Detect really returns that name. A row that is
// always beaten by an earlier, wider row fails here even when the first test passes.
TEST(DateFormatDetector, EveryRowIsReachedByItsOwnValue) {
  TDateFormatDetector detector;
  // The row count is fixed. Adding a detector row needs a case in kDetectCases that reaches it,
  // and this number must change with it.
  ASSERT_EQ(detector.Count(), 90);
  for (int row = 0; row < detector.Count(); ++row) {
    // Rows are shown one-based with their format name, so a failure names the unreachable row.
    SCOPED_TRACE("row " + std::to_string(row + 1) + ": " + detector.FormatName(row));
    bool reached = false;
    // Because of the ||, Detect stops being called for this row once one case has reached it.
    for (const auto& c : kDetectCases)
      reached = reached || (c.format == detector.FormatName(row) && detector.Detect(c.value) == c.format);
    // Each row fails on its own, so one run reports every unreachable row rather than stopping at
    // the first.
    EXPECT_TRUE(reached);
  }
}

} // namespace
