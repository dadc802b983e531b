/*
 * Checks TTableDestOptions against a live MySQL target. The tests read back columns whose names
 * hold quotes, list separators and =, keep auto detect only on date columns, and round-trip fields
 * through a session file. They also check the choice between the script writer and the database
 * writer, and the refusing or flagging of update keys. Each case builds fresh options over the
 * target side, names the table, then calls Refresh or PrepareConvert; PrepareConvert fills
 * DataWriter and the table structure that later expectations read.
 */
#include "convert/dest/TableDestOptions.h"

#include "MysqlTargetSide.h"
#include "TaskSides.h"
#include "base/log/Clock.h"
#include "convert/files/SqlWriter.h"
#include "db/DBTableStruct.h"
#include "db/dialects/MysqlDBHelper.h"
#include "db/logon/DBLogon.h"
#include "db/transfer/UniDBWriter.h"
#include "platform/rtl/Exception.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

/// Column names holding every quote character a dialect knows, the stored lists' separators
/// and "=", with an enum whose values hold them too, beside date and date-time columns.
struct THostileColumn {
  std::string Name;
  std::string Type;
  bool IsDate;
};
// Created in this order, which AllNames repeats as the field order Refresh must return.
const std::vector<THostileColumn> kColumns = {
    {"id", "int", false},
    {"q`\"'[]", "varchar(20)", false},
    {"\"lead", "text", false},
    {"a=b", "date", true},
    {"c|d;e", "enum('a|b','c;d','\"e','x''y')", false},
    {"[at]", "datetime", true},
    {" sp", "decimal(30,2)", false},
};

class TableDestOptionsMysqlTest : public ::testing::Test {
protected:
  // Each name goes through the dialect's QuoteRawName so the hostile characters reach the server
  // as part of the name.
  void SetUp() override {
    std::string columns;
    for (const THostileColumn& column : kColumns)
      columns += (columns.empty() ? "" : ", ") + helper_.QuoteRawName(column.Name) + " " + column.Type;
    side_.Exec("create table " + helper_.QuoteRawName(kTable) + " (" + columns + ")");
  }

  rtl::StringList AllNames() const {
    rtl::StringList names;
    for (const THostileColumn& column : kColumns) names.Add(column.Name);
    return names;
  }

  // A table name holding a backquote, a single quote and a double quote.
  const std::string kTable = "t`'\"x";
  TMysqlDBHelper helper_;
  converttest::MysqlTargetSide side_;
};

TEST_F(TableDestOptionsMysqlTest, RefreshReadsHostileColumnsInOrderAndAutoDetectStaysOnDateColumnsOnly) {
  TTableDestOptions options(converttest::TargetSideOf(side_));
  options.SetTableName(kTable);
  options.Refresh();
  EXPECT_EQ(options.GetDestFieldNames(), AllNames());

  options.AddAllFieldsAutoDetect();
  ASSERT_EQ(options.DestFieldNames, AllNames());
  // Only the two columns marked IsDate, a=b and [at], get auto detect; all the others get no
  // format.
  for (int i = 0; i < options.GetDestFieldCount(); ++i) {
    SCOPED_TRACE(kColumns[i].Name);
    EXPECT_EQ(options.GetDateFormat(i), kColumns[i].IsDate ? "auto detect" : "");
  }
  EXPECT_EQ(options.DateFormats.Count(), 2);

  // The destination's own fields, date formats and NULLIF values become the structure's.
  options.ClearDestItems();
  options.AddDestItem({"[at]", "dd/mm/yyyy", "", false});
  options.AddDestItem({"c|d;e", "dd/mm/yyyy", "c;d", false});
  options.AddDestItem({"q`\"'[]", "", "-", false});
  options.Refresh();
  const TDBTableStruct& structure = options.DBTableStruct();
  // The items come in an order unlike the table's: FieldNames follows the items, while
  // TableFieldNames keeps the whole table. Two items carry dd/mm/yyyy, yet one format is expected,
  // the one on the date-time column [at], not the one on the enum.
  EXPECT_EQ(structure.FieldNames, (rtl::StringList{"[at]", "c|d;e", "q`\"'[]"}));
  EXPECT_EQ(structure.TableFieldNames, AllNames());
  EXPECT_EQ(structure.DateFormats, options.DateFormats);
  EXPECT_EQ(structure.DateFormats.Count(), 1);
  EXPECT_EQ(structure.NullIfs, options.NullIfs);
  EXPECT_EQ(structure.Schema, side_.Schema());
  EXPECT_EQ(structure.TableName, kTable);
}

TEST_F(TableDestOptionsMysqlTest, FieldsWithTheirEnumTypeReadBackWholeFromTheSessionFile) {
  testsupport::TempDir dir;
  const std::string file = dir.File("task.ini");
  TTableDestOptions saved(converttest::TargetSideOf(side_));
  saved.SetTableName(kTable);
  saved.Refresh();
  saved.AddAllFieldsAutoDetect();
  // The NULLIF value is one of the enum's quoted values, so the saved lists must keep quote
  // characters intact.
  saved.AddDestItem({"c|d;e", "", "\"e", false});
  saved.SaveToFile(file, "Dest");

  TTableDestOptions loaded(converttest::TargetSideOf(side_));
  loaded.LoadFromFile(file, "Dest");
  // The schema was never set on saved, yet it reads back as the target's in both places that hold
  // it.
  EXPECT_EQ(loaded.GetTableName(), kTable);
  EXPECT_EQ(loaded.GetSchema(), side_.Schema());
  EXPECT_EQ(loaded.TableOptions.Schema, side_.Schema());
  EXPECT_EQ(loaded.DestFieldNames, saved.DestFieldNames);
  EXPECT_EQ(loaded.DateFormats, saved.DateFormats);
  EXPECT_EQ(loaded.NullIfs, saved.NullIfs);
  EXPECT_TRUE(loaded.IsSame(saved));
}

TEST_F(TableDestOptionsMysqlTest, TheScriptWriterIsTakenOnlyForSqlFileWithAName) {
  testsupport::TempDir dir;
  // Only SqlFile with a non-empty file name takes the script writer; an empty name, a database
  // table or no choice at all fall back to the database writer.
  const struct {
    /// Nothing: none chosen.
    std::optional<TSaveTo> saveTo;
    std::string file;
    bool script;
  } cases[] = {
      {TSaveTo::SqlFile, dir.File("out.sql"), true},
      {TSaveTo::SqlFile, "", false},
      {TSaveTo::DatabaseTable, dir.File("out.sql"), false},
      {std::nullopt, dir.File("out.sql"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE((c.saveTo ? std::string(SaveToText(*c.saveTo)) : "none") + " " + c.file);
    TTableDestOptions options(converttest::TargetSideOf(side_));
    options.SetTableName(kTable);
    options.TableOptions.SaveTo = c.saveTo;
    options.TableOptions.SaveToSqlFile = c.file;
    options.TableOptions.SqlToSqlEncoding = "UTF-8";
    options.PrepareConvert(SystemClock());
    if (c.script) {
      EXPECT_EQ(options.DataWriter, &options.SqlWriter());
      EXPECT_EQ(options.GetCaption(), c.file);
      // No items were added, so the script writer's fields are the whole table in its own order.
      EXPECT_EQ(options.SqlWriter().GetFieldNames(), AllNames());
    } else {
      EXPECT_EQ(options.DataWriter, &options.DBWriter());
      // The database writer points at the options' own structure rather than a separate one.
      EXPECT_EQ(options.DBWriter().GetTableStruct(), &options.DBTableStruct());
    }
  }
}

TEST_F(TableDestOptionsMysqlTest, StructOnlyMovesNoRowsAndTheCaptionNamesLogonAndTable) {
  TTableDestOptions options(converttest::TargetSideOf(side_));
  // The spaces around the name are dropped in the item name and the caption below.
  options.SetTableName(" " + kTable + " ");
  EXPECT_TRUE(options.NeedConvertData());
  // With StructOnly, no rows are to be converted.
  options.SetLoadType(TLoadType::StructOnly);
  EXPECT_FALSE(options.NeedConvertData());
  EXPECT_EQ(options.GetItemName(), kTable);
  EXPECT_EQ(options.GetCaption(),
            "DB: " + side_.Factory().GetDBLogon().GetDescription() + ", Table: " + side_.Schema() + "." + kTable);
}

} // namespace

namespace {

TEST(TableDestOptionsUpsertKey, UpsertIsPreparedOnlyOnThePrimaryKeyOrAUniqueIndexOfThatColumnAlone) {
  converttest::MysqlTargetSide side;
  side.Exec("create table k (id int primary key, code varchar(10), `a,b` int, a int, b int, n int, "
            "unique key (code), unique key (`a,b`), unique key (a, b), key (n))");
  // CODE matches code regardless of case, and a,b names the single column `a,b`, which has its own
  // unique key. The columns a and b alone only share the composite key (a, b), so they fail, as do
  // the plain key n and an empty key. Update and Append need no such key.
  const struct {
    std::string loadType;
    std::string key;
    bool prepared;
  } cases[] = {
      {"Upsert", "id", true}, {"Upsert", "code", true}, {"Upsert", "CODE", true}, {"Upsert", "a,b", true},
      {"Upsert", "a", false}, {"Upsert", "b", false},   {"Upsert", "n", false},   {"Upsert", "", false},
      {"Update", "n", true},  {"Append", "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.loadType + " on " + c.key);
    TTableDestOptions options(converttest::TargetSideOf(side));
    options.SetTableName("k");
    options.SetLoadType(LoadTypeOfText(c.loadType).value());
    options.TableOptions.UpdateKey = c.key;
    if (c.prepared) {
      EXPECT_NO_THROW(options.PrepareConvert(SystemClock()));
      continue;
    }
    try {
      options.PrepareConvert(SystemClock());
      ADD_FAILURE() << "prepared";
    } catch (const rtl::Exception& e) {
      EXPECT_EQ(std::string(e.what()),
                "Upsert into table " + side.Schema() + ".k needs its update key \"" + c.key +
                    "\" to be the table's primary key or a unique index of exactly that column.");
    }
    // A refused upsert leaves no writer behind.
    EXPECT_EQ(options.DataWriter, nullptr);
  }
}

TEST(TableDestOptionsUpdateKey, UpdatesCommuteOnlyWhenNoOtherUniqueKeyHoldsAFieldWritten) {
  converttest::MysqlTargetSide side;
  side.Exec("create table c (id int primary key, code varchar(10), u int, v int, n int, unique key (code), "
            "unique key (u, v))");
  // Commute turns false once a written field belongs to another unique key: u is part of (u, v)
  // and code is unique. With the key code, the primary key id counts too, matched as Id. The
  // non-unique key n and the Upsert case both expect both flags false.
  const struct {
    std::string loadType;
    std::string key;
    std::vector<std::string> fields;
    bool unique;
    bool commute;
  } cases[] = {
      {"Update", "id", {"id", "n"}, true, true},
      {"Update", "ID", {"id", "n", "u"}, true, false},
      {"Update", "id", {"id", "code"}, true, false},
      // The primary key is another unique key when the update goes by a unique index.
      {"Update", "code", {"code", "n"}, true, true},
      {"Update", "code", {"n", "Id", "code"}, true, false},
      {"Update", "n", {"n", "id"}, false, false},
      {"Upsert", "id", {"id", "n"}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.loadType + " on " + c.key + " of " + std::to_string(c.fields.size()) + " fields");
    TTableDestOptions options(converttest::TargetSideOf(side));
    options.SetTableName("c");
    options.SetLoadType(LoadTypeOfText(c.loadType).value());
    options.TableOptions.UpdateKey = c.key;
    for (const std::string& field : c.fields) options.AddDestItem({field, "", "", false});
    options.PrepareConvert(SystemClock());
    EXPECT_EQ(options.DBTableStruct().UpdateKeyUnique, c.unique);
    EXPECT_EQ(options.DBTableStruct().UpdatesCommute, c.commute);
  }
}

} // namespace
