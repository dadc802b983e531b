/*
 * Tests automatic field mapping, fields-map validation, item proposals and item-map checks.
 * TableFields and Columns are minimal destination and source options. The destination's table
 * types decide which fields take a date format, and the source offers fixed column names and
 * sample rows. AutoMapped wires the two into a TFieldsMapper, runs AutoMap and parses the
 * resulting map string back into items. Every expectation on automatic mapping therefore passes
 * through the mapper's string form.
 */
#include "convert/dest/DestOptions.h"
#include "convert/maps/FieldsMapStringTranslator.h"
#include "convert/maps/FieldsMapper.h"
#include "convert/maps/ItemMapRules.h"
#include "convert/source/SourceOptions.h"

#include "formats/TableStruct.h"
#include "platform/rtl/Exception.h"
#include "support/MemoryDataReader.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

/// A table's fields, the date-typed ones taking a date format.
class TableFields : public TDestOptions {
public:
  // Each name is both typed in the table and appended to names, so GetDestFieldNames lists the
  // fields in the order given.
  explicit TableFields(const std::vector<std::pair<std::string, dac::FieldType>>& fields) {
    for (const auto& [name, type] : fields) {
      table.FieldTypes.SetType(name, type);
      names.Add(name);
    }
    // Built after every type is set, so date-typed fields are the ones that take a date format.
    DateFormatMatcher = std::make_unique<TTableDateFormatMatcher>(table);
  }
  rtl::StringList GetDestFieldNames() const override { return names; }
  void SaveToFile(const std::string&, const std::string&) const override {}
  void LoadFromFile(const std::string&, const std::string&) override {}
  void PrepareDataWriter(TClock&) override {}
  std::string GetCaption() const override { return {}; }
  std::string GetItemName() const override { return {}; }
  void AddAllFieldsAutoDetect() override {}

  TTableStruct table;
  rtl::StringList names;
};

/// Columns and samples set by the test.
class Columns : public TSourceOptions {
public:
  // The base gets an empty table structure and a reader over no rows; column names and sample rows
  // come only from the arguments.
  Columns(const rtl::StringList& names, TSampleRows samples)
      : TSourceOptions(std::make_unique<TTableStruct>(), std::make_unique<testsupport::MemoryDataReader>(
                                                             std::vector<std::string>{}, testsupport::Rows{})) {
    ColumnNames = names;
    Samples = std::move(samples);
  }
  void ConfigDataReader() override {}
  std::string GetCaption() const override { return "columns"; }
  std::string GetItemName() const override { return "columns"; }
  void SetItemName(const std::string&) override {}
};

// AutoMap leaves its result in FieldsMap as a string; parsing that string gives one item per
// source column, as the test below counts.
std::vector<TFieldsMapItemInfo> AutoMapped(Columns& source, TableFields& dest) {
  TFieldsMapper mapper;
  mapper.SourceOptions = &source;
  mapper.DestOptions = &dest;
  mapper.AutoMap();
  return ParseFieldsMapItemInfos(mapper.FieldsMap);
}

// Columns match fields by whole name, ignoring letter case only. An exact spelling wins, and each
// field is taken once. A column left without a field is unchecked and has an empty destination.
TEST(FieldsMapper, NamesAreTakenWholeExactSpellingFirstAndEachFieldOnce) {
  using dac::FieldType;
  TableFields dest({{"customerid", FieldType::ftInteger},
                    {"customer_id", FieldType::ftInteger},
                    {"x;y", FieldType::ftString},
                    {"p|q", FieldType::ftString},
                    {" lead", FieldType::ftString},
                    {"Mixed", FieldType::ftString},
                    {"born", FieldType::ftDate},
                    {"note", FieldType::ftString}});
  Columns source({"CustomerID", "Customer ID", "x;y", "p|q", " lead", "MIXED", "Mixed", "born", "note"},
                 {{"1", "2", "a", "b", "c", "d", "e", "2024-01-31", "2024-01-31"},
                  {"3", "4", "a", "b", "c", "d", "e", "2023-12-01", "2023-12-01"}});
  const std::vector<TFieldsMapItemInfo> items = AutoMapped(source, dest);
  ASSERT_EQ(items.size(), 9U);
  // The test does not fix which format the samples give, only that "born" gets one and "note" does
  // not.
  const std::string dateFormat = items[7].DateFormat;
  EXPECT_FALSE(dateFormat.empty());
  const std::vector<TFieldsMapItemInfo> expected = {
      {true, "CustomerID", "customerid", "", false},
      // Only letter case is ignored: a blank is no underscore.
      {false, "Customer ID", "", "", false},
      {true, "x;y", "x;y", "", false},
      {true, "p|q", "p|q", "", false},
      {true, " lead", " lead", "", false},
      // "Mixed" goes to the column spelled exactly so, though "MIXED" comes first.
      {false, "MIXED", "", "", false},
      {true, "Mixed", "Mixed", "", false},
      {true, "born", "born", dateFormat, false},
      // Date-looking samples give no format to a field that takes none.
      {true, "note", "note", "", false},
  };
  EXPECT_EQ(items, expected);
}

TEST(FieldsMapper, NoColumnsGiveAnEmptyMap) {
  TableFields dest({{"a", dac::FieldType::ftInteger}});
  Columns source({}, {});
  TFieldsMapper mapper;
  mapper.SourceOptions = &source;
  mapper.DestOptions = &dest;
  // AutoMap replaces an existing map rather than adding to it, so with no columns the stale text
  // becomes empty.
  mapper.FieldsMap = "stale";
  mapper.AutoMap();
  EXPECT_EQ(mapper.FieldsMap, "");
}

TEST(ValidateFieldsMapString, EachFaultHasItsOwnText) {
  struct Case {
    std::string map, message;
  };
  // Entries are split on '|' and parts on ';', and a leading -1 marks an included entry. Numbers
  // in the messages count entries from 1, excluded entries included, so the duplicate is reported
  // as #5 against #2.
  const std::vector<Case> cases = {
      {"-1;a;x|0;b;|-1;c;y", ""},
      // Three parts are enough: no date format and no flag.
      {"-1;a;b", ""},
      {"-1;a;x|-1;b;", "please config field #2"},
      {"0;a;x|0;b;y", "please select fields"},
      {"", "please select fields"},
      {"0;a;|-1;b;x|0;c;|0;d;|-1;e;x", "Destination field #5 should not same as destination field #2 please change it"},
      // Letter case counts.
      {"-1;a;x|-1;b;X", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.map);
    EXPECT_EQ(ValidateFieldsMapString(c.map), c.message);
  }
  // Too few parts, or an include mark that is not a number, raises EConvertError instead of
  // returning a message.
  EXPECT_THROW(ValidateFieldsMapString("-1;a"), rtl::EConvertError);
  EXPECT_THROW(ValidateFieldsMapString("yes;a;b"), rtl::EConvertError);
}

TEST(ItemMapProposals, EachTableGoesToItsBestMatchOnly) {
  // ValidName is the source name with "/" made "_"; CleanName the new table's cleaned name.
  const std::vector<TItemProposalNames> names = {
      {"orders", "orders"}, {"my table", "my_table"}, {"my_table", "my_table"}, {"MIXED", "MIXED"},   {"a_b", "a_b"},
      {"a_b", "a_b"},       {"Stock", "stock"},       {"gone", "gone"},         {"Paired", "paired"},
  };
  const rtl::StringList tables{"orders", "my_table", "Mixed", "MiXed", "<b>x</b>", "STOCK", "paired"};
  const std::vector<std::string> expected = {
      "orders",
      // Its cleaned name's table went to the row spelled exactly like it.
      "",
      "my_table",
      // Two tables match ignoring case: the user chooses.
      "",
      "To Be Created",
      "To Be Created",
      // The only table matching ignoring case.
      "STOCK",
      "To Be Created",
      // Already paired with a stored row.
      "",
  };
  // The third argument lists the tables already paired with stored rows.
  EXPECT_EQ(ProposeDestItems(names, tables, rtl::StringList{"paired"}), expected);
}

// Checks stop at the first failing row. Row counts from 0 while the message counts from 1. An
// included row needs a source and a destination, and its stored map must select fields unless the
// destination is new. Destinations pass through ToValidItemName before being compared. "To Be
// Created", in any letter case, stands for the source's own converted name.
TEST(ValidateItemMap, ChecksRunInOrderAndNameTheirRow) {
  const std::map<std::string, std::string> maps = {{"ok", "-1;a;a"}, {"empty", "0;a;|0;b;"}, {"bad", "-1;a"}};
  TItemMapCheckContext context;
  // Every destination except "new" counts as existing, so only "new" is spared the map check.
  context.IsExistingItem = [](const std::string& name) { return name != "new"; };
  // Sources without an entry get a one-field included map, which passes.
  context.FieldsMapOf = [&maps](const std::string& source) {
    const auto found = maps.find(source);
    return found == maps.end() ? std::string("-1;a;a") : found->second;
  };
  // Turns slashes of either kind into underscores, so "a/b" and "a\b" both meet "a_b".
  context.ToValidItemName = [](std::string name) {
    for (char& c : name)
      if (c == '/' || c == '\\') c = '_';
    return name;
  };
  struct Case {
    std::string label;
    std::vector<TItemMapRow> rows;
    std::string message;
    int row;
  };
  const std::vector<Case> cases = {
      {"nothing included", {{"0", "ok", "t"}, {"0", "ok", "u"}}, "please select map items", -1},
      {"no source", {{"1", "ok", "t"}, {"1", "", "u"}}, "please select Source Item at 2", 1},
      {"no destination", {{"1", "ok", "t"}, {"1", "x", ""}}, "please select Destination Item at 2", 1},
      {"empty stored map",
       {{"1", "ok", "t"}, {"0", "ok", "u"}, {"1", "empty", "<b>x</b>"}},
       "please select fields at 3 - empty - <b>x</b>",
       2},
      {"an unchecked row's map is not read", {{"1", "ok", "t"}, {"0", "bad", "u"}}, "", -1},
      {"a new table needs no map", {{"1", "empty", "new"}}, "", -1},
      {"same table",
       {{"1", "ok", "t"}, {"1", "x", "t"}},
       "Destination item #2 should not same as Destination item #1 please change it.",
       1},
      {"two sources made one name",
       {{"1", "a/b", "To Be Created"}, {"0", "c", "t"}, {"1", "a_b", "to be created"}},
       "Destination item #3 should not same as Destination item #1 please change it.",
       2},
      {"a typed name meets a new one",
       {{"1", "a_b", "To Be Created"}, {"1", "z", "a\\b"}},
       "Destination item #2 should not same as Destination item #1 please change it.",
       1},
      {"excluded rows are not compared", {{"1", "x", "t"}, {"0", "y", "t"}}, "", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const auto failure = ValidateItemMap(c.rows, context);
    EXPECT_EQ(failure ? failure->Message : "", c.message);
    EXPECT_EQ(failure ? failure->Row : -1, c.row);
  }
  // A map that cannot be parsed also fails its row; only the row number, source and destination
  // part of the message is checked.
  const auto unreadable = ValidateItemMap({{"1", "bad", "t"}}, context);
  ASSERT_TRUE(unreadable);
  EXPECT_NE(unreadable->Message.find(" at 1 - bad - t"), std::string::npos);
}

} // namespace
