/*
 * Tests how TTableStruct picks column types and date formats from sample rows.
 * ReadSourceSampleForFieldTypes sets a type per column, ReadSourceSample rewrites only the date
 * formats marked auto detect, and ReadSourceSampleForToFile records date formats and float
 * columns. The free Samples* tests are checked on their own for the decimal separator setting and
 * for columns past the rows. Most tests call SetDBType first, because the date formats the table
 * writes follow that engine's parser. One test checks that Clear and a repeated SetDBType keep the
 * same parser object.
 */
#include "formats/TableStruct.h"

#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using dac::FieldType;

/// Sample rows from columns: columns[c][r] is row r's value in column c.
TSampleRows RowsFromColumns(const std::vector<std::vector<std::string>>& columns) {
  // The row count comes from the first column, so every column is expected to be non-empty and as
  // long as the first.
  TSampleRows rows(columns.front().size());
  for (const auto& column : columns)
    for (std::size_t r = 0; r < column.size(); ++r) rows[r].Add(column[r]);
  return rows;
}

// name becomes the gtest case name through the generator below, so it must be a valid identifier
// that no other case uses.
struct TypeCase {
  std::string name;
  std::vector<std::string> values;
  FieldType type;
};
// Prints only the name, so failure output does not dump values such as the 256-character strings.
void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.name; }

class FieldTypesFromSamples : public testing::TestWithParam<TypeCase> {};

// The probe sits in column 1 behind a column of "x" values. A detection that read the wrong column
// would turn probe into ftString, and "before" must itself stay ftString.
TEST_P(FieldTypesFromSamples, FirstRuleThatHoldsSetsTheType) {
  TTableStruct table;
  // MySQL is set because date detection depends on the engine's formats; FractionForMysql below
  // depends on it.
  table.SetDBType("MySQL");
  table.SetFieldNames({"before", "probe"});
  table.ReadSourceSampleForFieldTypes(
      RowsFromColumns({std::vector<std::string>(GetParam().values.size(), "x"), GetParam().values}));
  // Types are compared by name, so a failure prints ftInteger rather than an enum number.
  EXPECT_EQ(dac::FieldTypeName(table.FieldTypes.GetType("probe")), dac::FieldTypeName(GetParam().type));
  EXPECT_EQ(table.FieldTypes.GetType("before"), FieldType::ftString);
}

std::string Repeat(const std::string& text, int times) {
  std::string result;
  for (int i = 0; i < times; ++i) result += text;
  return result;
}

// 256 characters is one past the 255 that separates ftString (Text255) from ftMemo (LongTextWins).
const std::string Long256(256, 'a');
const std::string Long255(255, 'a');

// The cases show the order of the rules. LongTextWins mixes a date, a 256-character text and an
// integer and still ends as ftMemo. Beyond64Bits is one past the int64 maximum, so it falls back
// to ftFloat. MultiByteCharactersCountOnce is 510 bytes but 255 characters, so it stays ftString.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldTypesFromSamples,
    testing::Values(TypeCase{"IntegersAndNA", {"1", "2", "N/A"}, FieldType::ftInteger},
                    TypeCase{"EmptySkipped", {"1", "", "2.5"}, FieldType::ftFloat},
                    TypeCase{"OnlyEmptyOrNA", {"n/a", ""}, FieldType::ftString},
                    TypeCase{"LeadingZeros", {"007", "010"}, FieldType::ftFloat},
                    TypeCase{"Beyond32Bits", {"3000000000", "1"}, FieldType::ftLargeint},
                    TypeCase{"Int64Extremes", {"9223372036854775807", "-9223372036854775808"}, FieldType::ftLargeint},
                    TypeCase{"Beyond64Bits", {"9223372036854775808"}, FieldType::ftFloat},
                    TypeCase{"PlusSign", {"+5"}, FieldType::ftFloat},
                    TypeCase{"LongTextWins", {"2014-01-02", Long256, "1"}, FieldType::ftMemo},
                    TypeCase{"MultiByteCharactersCountOnce", {Repeat("\xC3\xA9", 255)}, FieldType::ftString},
                    TypeCase{"Text255", {Long255}, FieldType::ftString},
                    TypeCase{"YearMonthIsNoDate", {"201401", "201402"}, FieldType::ftInteger},
                    TypeCase{"CompactDate", {"20140102", "20150203"}, FieldType::ftDateTime},
                    TypeCase{"DateTime", {"2014-01-02 10:11:12"}, FieldType::ftDateTime},
                    // MySQL writes fractions "%f", not "ff": a plain date-time.
                    TypeCase{"FractionForMysql", {"2014-01-02 10:11:12.123"}, FieldType::ftDateTime},
                    TypeCase{"SpreadsheetNumbersAreNoDates", {"40000", "40001"}, FieldType::ftInteger},
                    TypeCase{"Words", {"abc", "1"}, FieldType::ftString}),
    [](const testing::TestParamInfo<TypeCase>& info) { return info.param.name; });

// Without SetDBType the table uses its default parser, whose format keeps the ff fraction. The
// .123 value therefore gives ftTimeStamp, where MySQL gives ftDateTime.
TEST(TableStruct, FractionColumnIsATimestampWhereTheDBFormatKeepsFf) {
  TTableStruct table;
  table.SetFieldNames({"at"});
  table.ReadSourceSampleForFieldTypes({{"2014-01-02 10:11:12.123"}});
  EXPECT_EQ(table.FieldTypes.GetType("at"), FieldType::ftTimeStamp);
}

// ScopedFormatSettings sets the comma separator only for this scope. "2,5" then counts as a number
// but SamplesAreFloat is false. Passing the invariant settings explicitly makes it no number at
// all.
TEST(TableStruct, DecimalCommaCountsAsNumberWhereTheSettingsSayComma) {
  rtl::FormatSettings comma;
  comma.DecimalSeparator = ',';
  rtl::ScopedFormatSettings scoped(comma);
  const TSampleRows rows{{"2,5"}, {"3"}};
  EXPECT_TRUE(SamplesAreNumber(rows, 0));
  EXPECT_FALSE(SamplesAreFloat(rows, 0));
  EXPECT_FALSE(SamplesAreNumber(rows, 0, rtl::FormatSettings::Invariant()));
}

// No rows, or a column index past the row width, gives false. Rows of unequal width throw: column
// 1 is asked, but row 1 has only one value.
TEST(TableStruct, SampleTestsAreFalseWithoutRowsOrColumn) {
  EXPECT_FALSE(SamplesAreInteger({}, 0));
  EXPECT_FALSE(SamplesAreFloat({{"1"}}, 1));
  EXPECT_FALSE(SamplesHaveLongText({{Long256}}, 1));
  EXPECT_THROW(SamplesAreInteger({{"1", "2"}, {"3"}}, 1), rtl::Exception);
}

// Only formats reading "auto detect", in any letter case, are rewritten, so "fixed" keeps its
// format. Samples that are only empty or N/A give "seen" the engine's default date-time form.
// Every auto-detect entry is replaced, so NeedReadSourceSample turns false afterwards.
TEST(TableStruct, ReadSourceSampleDetectsOnlyAutoDetectColumns) {
  TTableStruct table;
  table.SetDBType("MySQL");
  table.SetFieldNames({"id", "created", "fixed", "seen"});
  table.DateFormats.SetValues("created", "Auto Detect");
  table.DateFormats.SetValues("fixed", "%d.%m.%Y");
  table.DateFormats.SetValues("seen", "auto detect");
  EXPECT_TRUE(table.NeedReadSourceSample());
  table.ReadSourceSample({{"1", "01/02/2014", "x", ""}, {"2", "02/03/2014 10:11:12", "y", "N/A"}});
  // A date-only row and a date-time row give one format with time, written in MySQL's % notation.
  EXPECT_EQ(table.DateFormats.Values("created"), "%d/%m/%Y %H:%i:%s");
  EXPECT_EQ(table.DateFormats.Values("fixed"), "%d.%m.%Y");
  EXPECT_EQ(table.DateFormats.Values("seen"), "%Y-%m-%d %H:%i:%s");
  EXPECT_FALSE(table.NeedReadSourceSample());
}

// The message names the field and its index against the sample's column count, and
// ReadSourceSampleForFieldTypes adds its own line in front. A date-format entry for a field that
// is not in FieldNames also throws.
TEST(TableStruct, ColumnsBeyondTheSamplesRaiseWithTheirNames) {
  TTableStruct table;
  table.SetFieldNames({"a", "b"});
  table.DateFormats.SetValues("b", "auto detect");
  const TSampleRows oneColumn{{"1"}};
  try {
    table.ReadSourceSample(oneColumn);
    FAIL() << "no exception";
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(e.Message(), "TTableStruct.ReadSourceSample, FieldName: b FieldIndex: 1 >  Source Column Count: 1 - 1");
  }
  try {
    table.ReadSourceSampleForFieldTypes(oneColumn);
    FAIL() << "no exception";
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(e.Message(), "Column Count should not > 1\r\n TTableStruct.ReadSourceSampleForFieldTypes, FieldName: b "
                           "FieldIndex: 1 >  Source Column Count: 1 - 1");
  }
  table.DateFormats.Clear();
  table.DateFormats.SetValues("unknown", "auto detect");
  EXPECT_THROW(table.ReadSourceSample({{"1", "2"}}), rtl::Exception);
}

// Only "when" gets a date format, and the stale entry is gone, so this pass rebuilds DateFormats.
// All three numeric columns are listed as float fields, even 201401 and 40000, which the typed
// pass calls integers; "name" is in neither list.
TEST(TableStruct, ToFileSamplesGiveDateFormatsOrFloatColumns) {
  TTableStruct table;
  table.SetDBType("MySQL");
  table.SetFieldNames({"when", "amount", "month", "serial", "name"});
  table.DateFormats.SetValues("stale", "yyyy");
  table.ReadSourceSampleForToFile(
      {{"2014-01-02", "1.5", "201401", "40000", "a"}, {"2014-01-03", "2", "201402", "40001", "b"}});
  EXPECT_EQ(table.DateFormats.Text(), "when=%Y-%m-%d\n");
  EXPECT_EQ(table.FloatFields.Text(), "amount\nmonth\nserial\n");
}

// A new table starts as Append, but Clear sets Replace and empties the schema, names and types.
// Clear keeps the DB type and the parser object, and setting the same DB type again also keeps the
// parser. An empty DB type falls back to the default format.
TEST(TableStruct, ClearSetsReplaceKindAndParserStay) {
  TTableStruct table;
  EXPECT_EQ(table.LoadType, TLoadType::Append);
  table.SetDBType("MySQL");
  TDateFormatParser* parser = &table.DateFormatParser();
  table.SetFieldNames({"a"});
  table.FieldTypes.SetType("a", FieldType::ftDate);
  table.Schema = "s";
  table.Clear();
  EXPECT_EQ(table.LoadType, TLoadType::Replace);
  EXPECT_EQ(table.Schema, "");
  EXPECT_TRUE(table.FieldNames.Empty());
  EXPECT_TRUE(table.FieldTypes.Empty());
  EXPECT_EQ(table.DBType(), "MySQL");
  EXPECT_EQ(&table.DateFormatParser(), parser);
  table.SetDBType("MySQL");
  EXPECT_EQ(&table.DateFormatParser(), parser);
  table.SetDBType("");
  EXPECT_EQ(table.DateFormatParser().GetDefaultDBFormat(), "yyyy-mm-dd hh24:mi:ss");
}

// Field lookups ignore letter case. GetFieldTypes lists every field in FieldNames order with its
// own spelling and an empty type where none was set. IsDateField on a field without a type throws.
TEST(TableStruct, FieldTypesListAndDateFieldsIgnoreLetterCase) {
  TTableStruct table;
  table.SetFieldNames({"ID", "Created", "Note"});
  table.FieldTypes.SetType("id", FieldType::ftInteger);
  table.FieldTypes.SetType("CREATED", FieldType::ftTimeStamp);
  EXPECT_EQ(table.GetFieldTypes().Text(), "ID=ftInteger\nCreated=ftTimeStamp\nNote=\n");
  EXPECT_TRUE(table.IsDateField("created"));
  EXPECT_FALSE(table.IsDateField("Id"));
  EXPECT_THROW(table.IsDateField("Note"), rtl::Exception);
}

} // namespace
