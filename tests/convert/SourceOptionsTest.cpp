/*
 * Checks how table and query sources over a SQLite file load, save, select and read their columns.
 * The fixtures build sources on a SqliteSourceSide and write session sections as INI text before
 * calling LoadFromFile. Most tests then call PrepareConvert, which settles Columns and
 * SelectedColumnNames, and read rows through the source's reader. Columns holds zero-based index
 * strings in memory and one-based ones in the file, and SelectedColumnNames wins when the two
 * disagree. A memory-backed subclass checks how Refresh takes samples without a database. A
 * fixture with awkward table and column names checks that quoting keeps the right table and
 * columns through save and reload.
 */
#include "convert/source/QuerySourceOptions.h"
#include "convert/source/TableSourceOptions.h"

#include "SqliteSourceSide.h"
#include "TaskSides.h"
#include "base/text/ListText.h"
#include "db/DBTableStruct.h"
#include "db/logon/DBLogon.h"
#include "db/transfer/DBReader.h"
#include "db/transfer/UniDBReader.h"
#include "formats/TableStruct.h"
#include "platform/rtl/Encoding.h"
#include "platform/rtl/IniFile.h"
#include "support/ErrorText.h"
#include "support/MemoryDataReader.h"
#include "support/ReadAll.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using dbtest::Row;

// Opens the reader that GetDataReader returns, collects every row as strings and closes it again.
// Call it after PrepareConvert so that the reader applies the selection.
std::vector<Row> ReadThrough(TSourceOptions& options) {
  TDataReader& reader = options.GetDataReader();
  reader.Open();
  auto rows = dbtest::ReadAll(reader);
  reader.Close();
  return rows;
}

// Binary mode keeps "\n" exactly as given, and whatever the file held before is replaced. The
// temporary stream flushes and closes at the end of the statement.
void WriteText(const std::string& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

/// Table and query sources on a SQLite file.
class SqliteSourceTest : public ::testing::Test {
protected:
  // Builds an unloaded source on the shared side. Callers run Refresh or PrepareConvert before
  // they look at columns.
  std::unique_ptr<TTableSourceOptions> TableSource(const std::string& table) {
    auto options = std::make_unique<TTableSourceOptions>(converttest::SourceSideOf(side_));
    options->SetTableName(table);
    return options;
  }

  std::unique_ptr<TQuerySourceOptions> QuerySource(const std::string& sql) {
    auto options = std::make_unique<TQuerySourceOptions>(converttest::SourceSideOf(side_));
    options->SetSql(sql);
    return options;
  }

  converttest::SqliteSourceSide side_;
  // Members initialize in declaration order, so side_ must be declared first for side_.File to
  // give this path.
  const std::string session_ = side_.File("task.uld");
};

/// A source holding t (id, name, extra) with three rows.
class SourceOptionsTest : public SqliteSourceTest {
protected:
  // Each test starts from a table t with three rows of three columns.
  void SetUp() override {
    side_.Exec("create table t (id integer, name varchar(20), extra text);"
               "insert into t values (1, 'one', 'x1'), (2, 'two', 'x2'), (3, 'three', 'x3')");
  }

  /// A table source on t loaded from a session section holding keys.
  std::unique_ptr<TTableSourceOptions> LoadedTableSource(const std::string& keys, const std::string& section = "Load") {
    // Each call rewrites the whole session file, so it holds only this one section. SourceTable
    // names t, and keys supplies the rest of the section.
    WriteText(session_, "[" + section + "]\nSourceTable=t\n" + keys);
    auto options = std::make_unique<TTableSourceOptions>(converttest::SourceSideOf(side_));
    options->LoadFromFile(session_, section);
    return options;
  }
};

// With no stored selection, PrepareConvert selects all three columns in table order. GetDataReader
// returns the DataReader itself, not a wrapper, and Samples holds one string row per table row.
TEST_F(SourceOptionsTest, WithoutStoredColumnsEveryColumnIsReadInOrderByTheReaderItself) {
  auto options = LoadedTableSource("");
  options->PrepareConvert();
  EXPECT_EQ(options->ColumnNames, (rtl::StringList{"id", "name", "extra"}));
  EXPECT_EQ(options->Columns, (rtl::StringList{"0", "1", "2"}));
  EXPECT_EQ(options->SelectedColumnNames, options->ColumnNames);
  EXPECT_EQ(options->GetSelectSql(), "select [id],[name],[extra] from main.[t]");
  EXPECT_EQ(&options->GetDataReader(), &options->DataReader());
  EXPECT_EQ(options->Samples.size(), 3u);
  EXPECT_EQ(options->Samples[2], (rtl::StringList{"3", "three", "x3"}));
  EXPECT_EQ(ReadThrough(*options), (std::vector<Row>{{"1", "one", "x1"}, {"2", "two", "x2"}, {"3", "three", "x3"}}));
}

// The file value 3|1 loads as "2","0" because one is subtracted from each index. SaveToFile adds
// one again and writes 3|1. The select lists the columns in selection order, not table order.
TEST_F(SourceOptionsTest, StoredColumnsAreZeroBasedInMemoryAndOneBasedInTheFile) {
  auto options = LoadedTableSource("Columns=3|1\nSelectedColumnNames=extra|id\n");
  EXPECT_EQ(options->Columns, (rtl::StringList{"2", "0"}));
  options->PrepareConvert();
  EXPECT_EQ(options->GetSelectSql(), "select [extra],[id] from main.[t]");
  EXPECT_EQ(ReadThrough(*options), (std::vector<Row>{{"x1", "1"}, {"x2", "2"}, {"x3", "3"}}));
  options->SaveToFile(session_, "Load");
  const rtl::IniFile ini(session_);
  EXPECT_EQ(ini.ReadString("Load", "Columns", ""), "3|1");
  EXPECT_EQ(ini.ReadString("Load", "SelectedColumnNames", ""), "extra|id");
}

struct StoredColumnsCase {
  std::string keys;
  rtl::StringList columns;
  rtl::StringList names;
};

// When only indexes are stored and any of them lies outside 1..3 (9, 4, -7 or the int minimum),
// every column is selected. Stored names win over indexes, and the indexes are rebuilt from them:
// name|id gives 1,0 although 9 was stored. Names match ignoring case, so NAME finds index 1 but
// keeps its own spelling.
TEST_F(SourceOptionsTest, StoredIndexesOutOfRangeSelectEveryColumnAndValidNamesRebuildTheirIndexes) {
  const StoredColumnsCase cases[] = {
      {"Columns=9\n", {"0", "1", "2"}, {"id", "name", "extra"}},
      {"Columns=4|1\n", {"0", "1", "2"}, {"id", "name", "extra"}},
      {"Columns=-7\n", {"0", "1", "2"}, {"id", "name", "extra"}},
      {"Columns=-2147483648\n", {"0", "1", "2"}, {"id", "name", "extra"}},
      {"Columns=3|2\n", {"2", "1"}, {"extra", "name"}},
      // The names say what was selected; indexes saved for an older layout of the table follow them.
      {"Columns=9|1\nSelectedColumnNames=name|id\n", {"1", "0"}, {"name", "id"}},
      {"SelectedColumnNames=NAME\n", {"1"}, {"NAME"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    auto options = LoadedTableSource(c.keys);
    options->PrepareConvert();
    EXPECT_EQ(options->Columns, c.columns);
    EXPECT_EQ(options->SelectedColumnNames, c.names);
    // Each row read has one value per selected column. at(0) relies on t having at least one row.
    EXPECT_EQ(ReadThrough(*options).at(0).size(), static_cast<std::size_t>(c.columns.Count()));
  }
}

// GetSelectedColumnNames maps each index string to a name without changing Columns. Here only "1"
// is a valid index; -1, 3, -5 and the non-numeric "x" each give "".
TEST_F(SourceOptionsTest, AnIndexWithoutANameGivesAnEmptyNameAndNothingIndexesOutOfRange) {
  auto options = TableSource("t");
  options->Refresh();
  options->Columns = {"-1", "1", "3", "-5", "x"};
  EXPECT_EQ(options->GetSelectedColumnNames(), (rtl::StringList{"", "name", "", "", ""}));
}

// A stored name that the source lacks makes PrepareConvert throw, naming the column and the
// source. A query source is called "Records" in that message.
TEST_F(SourceOptionsTest, AStoredSelectionNamingAColumnTheSourceLacksFailsTheItem) {
  auto table = LoadedTableSource("Columns=1|2\nSelectedColumnNames=id|gone\n");
  EXPECT_EQ(ErrorOf([&] { table->PrepareConvert(); }),
            "The selected column \"gone\" is not in the source \"t\"; select the columns again.");

  auto query = QuerySource("select id, name from t");
  query->Columns = {"0", "1"};
  query->SelectedColumnNames = {"name", "extra"};
  EXPECT_EQ(ErrorOf([&] { query->PrepareConvert(); }),
            "The selected column \"extra\" is not in the source \"Records\"; select the columns again.");
}

// Every Columns entry must parse as an integer that fits; "x" and 99999999999 fail at load time,
// and the message names the key, the section and the file. MapColumns accepts only "1" or "0". An
// index that parses but is out of range, such as -7, loads and later falls back to all columns.
TEST_F(SourceOptionsTest, MalformedStoredValues) {
  EXPECT_EQ(ErrorOf([&] { LoadedTableSource("Columns=1|x\n"); }),
            "\"Columns\" in section [Load] of \"" + session_ + "\": 'x' is not a valid integer value");
  EXPECT_EQ(ErrorOf([&] { LoadedTableSource("Columns=1|99999999999\n"); }),
            "\"Columns\" in section [Load] of \"" + session_ + "\": '99999999999' is not a valid integer value");
  // A Boolean is "1" or "0": any other text would be read as something nobody saved.
  for (const std::string value : {"yes", "1yes", "true"})
    EXPECT_EQ(ErrorOf([&] { LoadedTableSource("MapColumns=" + value + "\n"); }),
              "Session file \"" + session_ + "\", section [Load], key \"MapColumns\": the value \"" + value +
                  "\" is not valid (expected \"1\" or \"0\").");
  auto options = LoadedTableSource("Columns=-7\n");
  options->PrepareConvert();
  EXPECT_EQ(options->SelectedColumnNames, (rtl::StringList{"id", "name", "extra"}));
}

// In a section named Unload, matched ignoring case, SelectedFields is read before UnloadFields,
// which holds a quoted comma list. With neither key the selection is one empty name, and
// PrepareConvert replaces it with every column. A Load section ignores UnloadFields.
TEST_F(SourceOptionsTest, OlderUnloadSectionsTakeTheirSelectionFromTheirOwnKeys) {
  auto listed = LoadedTableSource("UnloadFields=\"extra\",\"id\"\n", "Unload");
  EXPECT_EQ(listed->SelectedColumnNames, (rtl::StringList{"extra", "id"}));
  listed->PrepareConvert();
  EXPECT_EQ(listed->GetSelectSql(), "select [extra],[id] from main.[t]");

  auto preferred = LoadedTableSource("SelectedFields=name\nUnloadFields=id\n", "unload");
  EXPECT_EQ(preferred->SelectedColumnNames, (rtl::StringList{"name"}));

  auto none = LoadedTableSource("", "Unload");
  EXPECT_EQ(none->SelectedColumnNames, (rtl::StringList{""}));
  none->PrepareConvert();
  EXPECT_EQ(none->SelectedColumnNames, (rtl::StringList{"id", "name", "extra"}));

  auto otherSection = LoadedTableSource("UnloadFields=id\n", "Load");
  EXPECT_TRUE(otherSection->SelectedColumnNames.Empty());
}

// A view is left out of TableList until SetShowViews(true) and RefreshTableList, but it can be
// read by name either way. The description lists field types and DB types in the view's column
// order, in CRLF-separated lines.
TEST_F(SourceOptionsTest, AViewIsASourceAndIsListedWhenViewsAreShown) {
  side_.Exec("create view v as select name, id from t where id > 1");
  auto options = TableSource("v");
  EXPECT_EQ(options->SchemaOptions.TableList, (rtl::StringList{"t"}));
  options->SetShowViews(true);
  options->SchemaOptions.RefreshTableList();
  EXPECT_EQ(options->SchemaOptions.TableList, (rtl::StringList{"t", "v"}));
  options->PrepareConvert();
  EXPECT_EQ(ReadThrough(*options), (std::vector<Row>{{"two", "2"}, {"three", "3"}}));
  const std::string caption = "DB: " + side_.Factory().GetDBLogon().GetDescription() + ", Table: v";
  EXPECT_EQ(options->GetCaption(), caption);
  EXPECT_EQ(options->GetDescription(), "DataConvertModel class TTableSourceOptions\r\nSource:" + caption +
                                           "\r\nSource Field Types:\r\nname=ftString\r\nid=ftLargeint\r\n\r\n"
                                           "Source Field DB Type:\r\nname=varchar(20)\r\nid=integer\r\n");
}

// Column names of a query are compared ignoring case, so id and ID count as duplicates and
// PrepareConvert throws.
TEST_F(SourceOptionsTest, AQueryWithTwoColumnsOfOneNameIgnoringCaseFails) {
  auto options = QuerySource("select id, name as ID from t");
  EXPECT_EQ(ErrorOf([&] { options->PrepareConvert(); }),
            "The query returns more than one column named \"ID\"; give each column its own name.");
}

// The SQL actually run drops leading blanks and line breaks. It also drops trailing blanks and
// tabs and then exactly one final semicolon: "t;;" keeps one ";", and "t ;  \t" keeps the blank
// before the semicolon.
TEST_F(SourceOptionsTest, TheQueryIsDescribedAndReadAsItRuns) {
  struct Case {
    std::string sql;
    std::string runs;
  };
  const Case cases[] = {
      {"select id from t;;", "select id from t;"},
      {" \r\nselect id from t ;  \t", "select id from t "},
      {"select id from t", "select id from t"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    auto options = QuerySource(c.sql);
    options->PrepareConvert();
    EXPECT_EQ(options->DBReader().GetSql(), c.runs);
    EXPECT_EQ(options->TableStruct().FieldNames, (rtl::StringList{"id"}));
    EXPECT_EQ(ReadThrough(*options), (std::vector<Row>{{"1"}, {"2"}, {"3"}}));
  }
}

// The query columns " " and "" and " id" (with a leading blank) differ from "id". Selecting only
// id therefore reads one value per row. Only the last case, whose selection equals every query
// column, reads the query whole.
TEST_F(SourceOptionsTest, AQueryIsReadWholeOnlyWhenTheSelectionIsExactlyItsColumns) {
  struct Case {
    std::string sql;
    rtl::StringList selection;
    std::vector<Row> rows;
  };
  const Case cases[] = {
      {"select id, name as \" \" from t where id = 1", {"id"}, {{"1"}}},
      {"select id, name as \"\" from t where id = 1", {"id"}, {{"1"}}},
      {"select id as \" id\", id from t where id = 1", {"id"}, {{"1"}}},
      {"select id, name from t where id = 1", {"id", "name"}, {{"1", "one"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    auto options = QuerySource(c.sql);
    options->SelectedColumnNames = c.selection;
    options->PrepareConvert();
    EXPECT_EQ(ReadThrough(*options), c.rows);
  }
}

// Captions count code points, not bytes. An SQL text of 84 code points (87 bytes) is shown whole.
// One of 85 code points keeps its first 80 and gets " ...": 79 y plus the umlaut, or 80 of the 85
// four-byte emoji.
TEST_F(SourceOptionsTest, QueryCaptionCutsAfterEightyCharactersCountingCodePoints) {
  const std::string umlaut = "\xC3\xA4";
  const std::string sql84 = std::string(81, 'x') + umlaut + umlaut + umlaut;
  EXPECT_EQ(QuerySource(sql84)->GetCaption(), sql84);
  const std::string sql85 = std::string(79, 'y') + umlaut + "12345";
  EXPECT_EQ(QuerySource(sql85)->GetCaption(), std::string(79, 'y') + umlaut + " ...");
  const std::string emoji = "\xF0\x9F\x98\x80";
  std::string emojis;
  for (int i = 0; i < 85; ++i) emojis += emoji;
  EXPECT_EQ(QuerySource(emojis)->GetCaption(), emojis.substr(0, 80 * emoji.size()) + " ...");
}

// Markers in older files turn into line breaks on load: {<br>} gives CRLF, {<lf>} gives LF and
// {<cr>} gives CR. The unclosed "{<br" at the end stays as plain text.
TEST_F(SourceOptionsTest, SqlLineBreaksOfOlderFilesReadAsBefore) {
  WriteText(session_, "[Load]\nSql=select id{<br>}from t{<br>}{<lf>}{<cr>}{<br\n");
  TQuerySourceOptions options(converttest::SourceSideOf(side_));
  options.LoadFromFile(session_, "Load");
  EXPECT_EQ(options.GetSql(), "select id\r\nfrom t\r\n\n\r{<br");
}

// After moving to wide, Refresh and then ReconcileSelectedColumns with the previous names run. A
// full selection grows to all four of wide's columns. The user's subset name,id is kept by name
// and mapped to wide's indexes 2 and 1.
TEST_F(SourceOptionsTest, AnNTo1SetFollowsTheNextTableUnlessTheUserPickedColumns) {
  side_.Exec("create table wide (extra text, id integer, name text, more text)");
  for (const bool userSubset : {false, true}) {
    SCOPED_TRACE(userSubset);
    auto options = TableSource("t");
    options->Refresh();
    options->SelectAllColumns();
    if (userSubset) {
      options->ClearSelectedColumns();
      options->AddSelectedColumn(1, "name");
      options->AddSelectedColumn(0, "id");
    }
    const rtl::StringList previous = options->ColumnNames;
    options->SetItemName("wide");
    options->Refresh();
    options->ReconcileSelectedColumns(previous);
    if (userSubset) {
      EXPECT_EQ(options->Columns, (rtl::StringList{"2", "1"}));
      EXPECT_EQ(options->SelectedColumnNames, (rtl::StringList{"name", "id"}));
    } else {
      EXPECT_EQ(options->Columns, (rtl::StringList{"0", "1", "2", "3"}));
      EXPECT_EQ(options->SelectedColumnNames, (rtl::StringList{"extra", "id", "name", "more"}));
    }
  }
}

/// A source over rows in memory whose reader reports a record count of its own.
class MemorySourceOptions : public TSourceOptions {
public:
  // Gives the base an empty table struct and takes ownership of the memory reader.
  // ConfigDataReader does nothing, so the reader is used exactly as built.
  explicit MemorySourceOptions(std::unique_ptr<testsupport::MemoryDataReader> reader)
      : TSourceOptions(std::make_unique<TTableStruct>(), std::move(reader)) {}
  void ConfigDataReader() override {}
  std::string GetCaption() const override { return "memory"; }
  std::string GetItemName() const override { return "memory"; }
  void SetItemName(const std::string&) override {}
};

// The samples are the first ten rows the reader gives, whatever count it reports: a count that
// lags behind the source (another program changed it) neither cuts them short nor runs past them.
TEST(SourceOptionsRefresh, SamplesAreTheFirstTenRowsWhateverTheCountSays) {
  struct Case {
    std::int64_t reportedCount;
    int rows;
    std::size_t samples;
  };
  // The cases are: reported counts -1, 0, 1 and 100 over two rows give two samples, 5 over twelve
  // rows gives ten, and 3 over no rows gives none.
  for (const auto& c :
       {Case{-1, 2, 2}, Case{0, 2, 2}, Case{1, 2, 2}, Case{100, 2, 2}, Case{5, 12, 10}, Case{3, 0, 0}}) {
    SCOPED_TRACE(std::to_string(c.reportedCount) + " reported, " + std::to_string(c.rows) + " rows");
    testsupport::Rows rows;
    for (int i = 0; i < c.rows; ++i) rows.push_back({std::to_string(i), "x"});
    auto reader = std::make_unique<testsupport::MemoryDataReader>(std::vector<std::string>{"a", "b"}, rows);
    reader->ReportRecordCount(c.reportedCount, false);
    const auto* memory = reader.get();
    MemorySourceOptions options(std::move(reader));
    options.Refresh();
    EXPECT_EQ(options.ColumnNames, (rtl::StringList{"a", "b"}));
    ASSERT_EQ(options.Samples.size(), c.samples);
    if (c.samples > 0) {
      // Row values are their own index, so the last sample of n holds n-1 and shows that no row
      // was skipped.
      EXPECT_EQ(options.Samples.back(), (rtl::StringList{std::to_string(c.samples - 1), "x"}));
    }
    // Refresh leaves the reader closed after it takes the samples.
    EXPECT_FALSE(memory->IsOpen());
  }
}

// A sample keeps the start of a large value, up to a character boundary, and every small value
// whole: the run does not hold large objects for the preview.
TEST(SourceOptionsRefresh, SamplesKeepTheStartOfALargeValue) {
  // Both cut values keep 16384 code points. large keeps its two-byte first character plus 16383 x,
  // which is 16385 bytes. boundary keeps 16383 y plus the whole three-byte character, which is
  // 16386 bytes, so no character is split. "small" is kept whole.
  const std::string large = "\xC3\xA9" + std::string(20000, 'x');
  const std::string boundary = std::string(16383, 'y') + "\xE2\x82\xAC" + "tail";
  auto reader = std::make_unique<testsupport::MemoryDataReader>(std::vector<std::string>{"a", "b", "c"},
                                                                testsupport::Rows{{large, boundary, "small"}});
  MemorySourceOptions options(std::move(reader));
  options.Refresh();
  ASSERT_EQ(options.Samples.size(), 1u);
  EXPECT_EQ(options.Samples[0][0], large.substr(0, 2 + 16383));
  EXPECT_EQ(options.Samples[0][1], boundary.substr(0, 16383 + 3));
  EXPECT_EQ(options.Samples[0][2], "small");
}

// Two tables whose names the usual quoting takes for one another, with columns whose names look
// quoted, hold the list separator, begin with a blank, hold "=" or lie beyond ASCII.
const std::string kEmoji = "\xF0\x9F\x98\x80";
const std::string kColumns = "\"a\" integer, \"[a]\" text, \"\"\"q\"\"\" real, \"a|b\" varchar(10), "
                             "\" a\" numeric(10,2), \"a=b\" datetime, \"Gr\xC3\xB6\xC3\x9F"
                             "e\" boolean, \"" +
                             kEmoji + "\" date";
// Same names as kColumns, but every column is text. Reading this table by mistake would show in
// the field types and the values.
const std::string kTextColumns =
    "\"a\" text, \"[a]\" text, \"\"\"q\"\"\" text, \"a|b\" text, \" a\" text, \"a=b\" text, "
    "\"Gr\xC3\xB6\xC3\x9F"
    "e\" text, \"" +
    kEmoji + "\" text";
// Six of the eight columns, in an order unlike the table's.
const rtl::StringList kSubset = {"a=b", "\"q\"", kEmoji, "[a]", " a", "a|b"};
const std::string kSubsetSql =
    "select \"a=b\", \"\"\"q\"\"\", \"" + kEmoji + "\", \"[a]\", \" a\", \"a|b\" from \"[t]\"";
// The expected types follow selection order and come from the declared types of "[t]": datetime
// gives ftDateTime, real gives ftFloat, date gives ftDate, text gives ftWideMemo, numeric(10,2)
// gives ftBCD and varchar gives ftString.
const rtl::StringList kSubsetTypes = {NameValueLine("a=b", "ftDateTime"), NameValueLine("\"q\"", "ftFloat"),
                                      NameValueLine(kEmoji, "ftDate"),    NameValueLine("[a]", "ftWideMemo"),
                                      NameValueLine(" a", "ftBCD"),       NameValueLine("a|b", "ftString")};

class HostileNamesTest : public SqliteSourceTest {
protected:
  void SetUp() override {
    // "t" has the same column names, each of another type, and other values.
    side_.Exec("create table \"[t]\" (" + kColumns + "); create table \"t\" (" + kTextColumns + ");" +
               "insert into \"[t]\" values (1, 'b1', 1.5, 'd1', 1.25, '2001-01-01 01:01:01', 1, '2001-01-02'),"
               " (2, 'b2', 2.5, 'd2', 2.25, '2002-02-02 02:02:02', 0, '2002-02-03');"
               "insert into \"t\" values (9, 'z', 9.5, 'z', 9.25, '2009-09-09 09:09:09', 1, '2009-09-09')");
  }

  // Runs kSubsetSql through a fresh reader on the same connection, which gives the rows that both
  // sources must match.
  std::vector<Row> DirectRead() {
    TUniDBReader reader;
    reader.SetConnection(side_.Factory().GetConnection());
    reader.SetSourceKind("Query");
    reader.SetSql(kSubsetSql);
    reader.Open();
    auto rows = dbtest::ReadAll(reader);
    reader.Close();
    return rows;
  }

  // Refresh fills ColumnNames so that IndexOfColumn can find each name. The selection is then
  // rebuilt in kSubset order.
  static void SelectSubset(TSourceOptions& options) {
    options.Refresh();
    options.ClearSelectedColumns();
    for (const std::string& name : kSubset) options.AddSelectedColumn(options.IndexOfColumn(name), name);
  }
};

// A table source on "[t]" and a "select *" query over it must both read exactly DirectRead's rows
// and types. This must hold both before and after a save and reload that IsSame accepts.
TEST_F(HostileNamesTest, AReorderedSubsetReadsExactlyThoseColumnsOfExactlyThatTable) {
  const std::vector<Row> expected = DirectRead();
  ASSERT_EQ(expected.size(), 2u);
  // The first value belongs to a=b, which shows that the direct read follows subset order.
  ASSERT_EQ(expected[0].at(0), "2001-01-01 01:01:01");

  std::vector<std::unique_ptr<TSourceOptions>> sources;
  sources.push_back(TableSource("[t]"));
  sources.push_back(QuerySource("select * from \"[t]\""));
  for (std::size_t i = 0; i < sources.size(); ++i) {
    SCOPED_TRACE(i == 0 ? "table source" : "query source");
    SelectSubset(*sources[i]);
    ASSERT_EQ(sources[i]->Samples.size(), 2u);
    EXPECT_EQ(sources[i]->Samples[1],
              (rtl::StringList{"2", "b2", "2.5", "d2", "2.25", "2002-02-02 02:02:02", "0", "2002-02-03"}));
    sources[i]->PrepareConvert();
    EXPECT_EQ(ReadThrough(*sources[i]), expected);
    EXPECT_EQ(sources[i]->GetFieldTypes(), kSubsetTypes);

    const std::string file = side_.File("hostile" + std::to_string(i) + ".uld");
    sources[i]->SaveToFile(file, "Load");
    std::unique_ptr<TSourceOptions> reloaded;
    if (i == 0)
      reloaded = std::make_unique<TTableSourceOptions>(converttest::SourceSideOf(side_));
    else
      reloaded = std::make_unique<TQuerySourceOptions>(converttest::SourceSideOf(side_));
    reloaded->LoadFromFile(file, "Load");
    EXPECT_TRUE(reloaded->IsSame(*sources[i]));
    EXPECT_EQ(reloaded->SelectedColumnNames, kSubset);
    reloaded->PrepareConvert();
    EXPECT_EQ(ReadThrough(*reloaded), expected);
    EXPECT_EQ(reloaded->GetFieldTypes(), kSubsetTypes);
  }
  // Index 0 holds the table source, so the static_cast matches its real type.
  const auto& table = static_cast<TTableSourceOptions&>(*sources[0]);
  EXPECT_EQ(ValueOfName(table.DBTableStruct().FieldDBTypes, "a=b"), "datetime");
  EXPECT_EQ(ValueOfName(table.DBTableStruct().FieldDBTypes, "a"), "integer");
  // TableFieldNames keeps all eight columns of "[t]" even though only six are selected.
  EXPECT_EQ(table.DBTableStruct().TableFieldNames.Count(), 8);
}

} // namespace
