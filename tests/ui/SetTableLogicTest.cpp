// The target page's decisions without a window: the automatic column match, the preselected
// table, the update-key choices and the stored map, on a SQLite source and MariaDB tables.

#include "../convert/TaskSides.h"
#include "ui/pages/SetTableLogic.h"

#include "convert/dest/TableDestOptions.h"
#include "convert/source/TableSourceOptions.h"

#include "convert/MysqlTargetSide.h"
#include "convert/SqliteSourceSide.h"

#include <gtest/gtest.h>

// gtest prints a failing TColumnMapRow with this overload as
// include;source;field;dateformat;nullif, for example 1;a.b/c;A_B_C;;.
void PrintTo(const TColumnMapRow& row, std::ostream* out) {
  *out << (row.Include ? "1" : "0") << ";" << row.SourceColumn << ";" << row.TableField << ";" << row.DateFormat << ";"
       << row.NullIf;
}

namespace {

using Strings = std::vector<std::string>;

Strings Items(const rtl::StringList& list) { return list.Items(); }

TEST(SetTableLogic, ColumnNamesFindFieldsThroughTheirNormalizedName) {
  const rtl::StringList fields = {"order_date_utc", "a_b_c", "customer_id", "x_y_z", "ab", "plain"};
  struct Case {
    std::string column;
    std::string key;
    int field;
  };
  // Each case gives a source column, its normalized key and the expected index in fields. Brackets
  // and braces are dropped, '.', '/', ':' and '\' become '_', and spaces stay. The lookup then
  // accepts a field equal to the key ignoring case or with spaces as underscores, so "Order Date
  // UTC" finds order_date_utc. A hyphen, or two spaces that would need two underscores, finds
  // nothing (-1).
  const std::vector<Case> cases = {
      {"Order Date (UTC)", "Order Date UTC", 0},
      {"a.b/c", "a_b_c", 1},
      {"A.B/C", "A_B_C", 1},
      {"Customer ID", "Customer ID", 2},
      {"x:y\\z", "x_y_z", 3},
      {"{a}[b]", "ab", 4},
      {"PLAIN", "PLAIN", 5},
      {"order-date", "order-date", -1},
      {"customer  id", "customer  id", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    EXPECT_EQ(NormalizeColumnName(c.column), c.key);
    EXPECT_EQ(IndexOfNameOrUnderscored(fields, NormalizeColumnName(c.column)), c.field);
  }
}

TEST(SetTableLogic, UpdateKeyChoicesPutUniqueFieldsFirstEachOnce) {
  // "code" and "ID" come first as given, and "ID" keeps its case. The field "id" is not listed
  // again, and the rest follow in table order.
  EXPECT_EQ(Items(UpdateKeyChoices({"code", "ID"}, {"id", "name", "code", "at"})),
            (Strings{"code", "ID", "name", "at"}));
  EXPECT_EQ(Items(UpdateKeyChoices({}, {"a", "b"})), (Strings{"a", "b"}));
}

class SetTableLogicTest : public testing::Test {
protected:
  // The source columns need normalizing before they reach a target field, and "extra" has no
  // match. The target has single-column unique keys id and code plus the two-column key nm.
  SetTableLogicTest() {
    source.Exec("create table \"my table\" (\"Order Date (UTC)\" text, \"a.b/c\" integer, \"Customer ID\" text, "
                "extra text)");
    source.Exec("insert into \"my table\" values ('2024-01-02 03:04:05', 1, 'c1', 'e')");
    target.Exec("create table order_list (id int primary key, order_date_utc datetime, A_B_C int, customer_id "
                "varchar(20), code varchar(10) unique, n int, m int, unique key nm (n, m))");
    sourceOptions.SetTableName("my table");
    sourceOptions.Refresh();
    logic.SourceOptions = &sourceOptions;
    logic.DestOptions = &dest;
  }

  converttest::SqliteSourceSide source;
  converttest::MysqlTargetSide target;
  // Both options and the logic see the same source and target sides, and the constructor points
  // the logic at these two objects.
  TTableSourceOptions sourceOptions{converttest::SidesOf(source, target)};
  TTableDestOptions dest{converttest::SidesOf(source, target)};
  TSetTableLogic logic{target.Factory().GetDictionary()};
};

TEST_F(SetTableLogicTest, AppliedTableGivesItsFieldsKeysAndTheAutomaticMap) {
  logic.ApplyTable(target.Schema(), "order_list");
  EXPECT_EQ(dest.GetTableName(), "order_list");
  EXPECT_EQ(dest.GetSchema(), target.Schema());
  const Strings fields = {"id", "order_date_utc", "A_B_C", "customer_id", "code", "n", "m"};
  EXPECT_EQ(Items(logic.TableFieldNames), fields);
  EXPECT_EQ(Items(logic.LowerTableFieldNames),
            (Strings{"id", "order_date_utc", "a_b_c", "customer_id", "code", "n", "m"}));
  // The two-column key nm adds no choice of its own, so n and m appear only among the other
  // fields.
  EXPECT_EQ(Items(logic.UpdateKeyItems), (Strings{"code", "id", "order_date_utc", "A_B_C", "customer_id", "n", "m"}))
      << "single-column unique keys first, then the other fields in table order";

  // The datetime field gets a date format on its own, and the unmatched column "extra" stays
  // excluded with no field.
  const std::vector<TColumnMapRow> expected = {
      {true, "Order Date (UTC)", "order_date_utc", "%Y-%m-%d %H:%i:%s", ""},
      {true, "a.b/c", "A_B_C", "", ""},
      {true, "Customer ID", "customer_id", "", ""},
      {false, "extra", "", "", ""},
  };
  EXPECT_EQ(logic.AutoMapColumns(), expected);
}

TEST_F(SetTableLogicTest, ATableThatCannotBeReadLeavesNoTableApplied) {
  logic.ApplyTable(target.Schema(), "order_list");
  target.Exec("drop table order_list");
  // The table is dropped after a first successful apply, so this second apply must also clear what
  // the first one left.
  EXPECT_ANY_THROW(logic.ApplyTable(target.Schema(), "order_list"));
  EXPECT_EQ(logic.TableText, "");
  EXPECT_EQ(dest.GetTableName(), "");
  EXPECT_TRUE(logic.TableFieldNames.Empty());
  EXPECT_TRUE(logic.UpdateKeyItems.Empty());
  for (const TColumnMapRow& row : logic.AutoMapColumns()) EXPECT_FALSE(row.Include) << row.SourceColumn;
}

TEST_F(SetTableLogicTest, SourceNamePreselectsTheTableAsListedOrWithUnderscores) {
  struct Case {
    rtl::StringList tables;
    int expected;
  };
  // Matching ignores case and takes underscores for spaces. In the second case both "my_table" and
  // "MY TABLE" match, and 1 is expected. Neither "mytable" nor "my-table" matches.
  const std::vector<Case> cases = {
      {{"other", "My_Table"}, 1},
      {{"my_table", "MY TABLE"}, 1},
      {{"mytable", "my-table"}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tables.CommaText());
    EXPECT_EQ(logic.PreselectedTable(c.tables), c.expected);
  }
}

TEST_F(SetTableLogicTest, StoredMapGoesIntoTheOptionsAndRemembersItsSource) {
  logic.ApplyTable(target.Schema(), "order_list");
  EXPECT_FALSE(logic.SourceUnchanged()) << "nothing stored yet";
  logic.SaveColumnMap({{true, "Order Date (UTC)", "order_date_utc", "yyyy-mm-dd", "0000-00-00"},
                       {false, "a.b/c", "A_B_C", "", ""},
                       {true, "Customer ID", "code", "", "none"},
                       {false, "extra", "", "", ""}});
  EXPECT_TRUE(sourceOptions.MapColumns);
  EXPECT_EQ(Items(sourceOptions.SelectedColumnNames), (Strings{"Order Date (UTC)", "Customer ID"}));
  // Columns holds the source positions of the included columns as text: "Order Date (UTC)" is 0
  // and "Customer ID" is 2. The excluded rows leave no entry, so dest index 0 and 1 line up with
  // them.
  EXPECT_EQ(Items(sourceOptions.Columns), (Strings{"0", "2"}));
  EXPECT_EQ(Items(dest.DestFieldNames), (Strings{"order_date_utc", "code"}));
  EXPECT_EQ(dest.GetDateFormat(0), "yyyy-mm-dd");
  EXPECT_EQ(dest.GetNullIf(0), "0000-00-00");
  EXPECT_EQ(dest.GetDateFormat(1), "") << "a text field keeps no date format";
  EXPECT_EQ(dest.GetNullIf(1), "none");
  EXPECT_TRUE(logic.SourceUnchanged());

  // SourceUnchanged compares the source's column names, in any order, and its item name against
  // what SaveColumnMap recorded.
  sourceOptions.ColumnNames = {"extra", "Customer ID", "a.b/c", "Order Date (UTC)"};
  EXPECT_TRUE(logic.SourceUnchanged()) << "the same columns in another order";
  sourceOptions.ColumnNames = {"extra", "Customer ID", "a.b/c"};
  EXPECT_FALSE(logic.SourceUnchanged()) << "a column less";
  sourceOptions.ColumnNames = {"Order Date (UTC)", "a.b/c", "Customer ID", "extra"};
  sourceOptions.ItemName = "other table";
  EXPECT_FALSE(logic.SourceUnchanged()) << "another source item";
}

} // namespace
