/*
 * Checks TTableDesign, the editable model of columns and indexes built over a table creator. The
 * model loads from a field list or a TTableInfo, cleans and numbers names through that creator,
 * switches field types, validates its cells, and saves back into a TTableInfo. Several save tests
 * then pass the saved description to the same creator, so the final SQL shows how cells, raw names
 * and defaults come through. ReadDescription gives the load tests one shared input with raw names,
 * mixed Boolean spellings and colliding names.
 */
#include "db/schema/TableDesign.h"

#include "base/text/ListText.h"
#include "db/schema/MysqlTableCreator.h"
#include "db/schema/SqliteTableCreator.h"
#include "db/schema/TableInfo.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Names(const TTableDesign& design) {
  std::vector<std::string> names;
  for (const auto& column : design.Columns) names.push_back(column.Name);
  return names;
}

std::vector<std::string> Types(const TTableDesign& design) {
  std::vector<std::string> types;
  for (const auto& column : design.Columns) types.push_back(column.DataType);
  return types;
}

// Flags are held as the strings "0" and "1", the way the grid cells show them.
TDesignColumn Column(std::string name, std::string type, std::string primaryKey = "0") {
  TDesignColumn column;
  column.Name = std::move(name);
  column.DataType = std::move(type);
  column.PrimaryKey = std::move(primaryKey);
  return column;
}

TEST(TableDesign, LoadFieldsCleansNamesAndNumbersThoseAlreadyTaken) {
  TMysqlTableCreator creator;
  TTableDesign design(creator);
  // Traced: "a b" cleans to a_b; "a_b" is then taken, so it becomes a_b_001; "a-b" cleans to a_b,
  // then to a_b_001, both taken, so it becomes a_b_001_001. A line with no type gets varchar(255),
  // and NameValueLine keeps the '=' inside "x=y" as part of the name.
  design.LoadFields({"a b=int", "a_b=bigint", "a-b", NameValueLine("x=y", "date")});
  EXPECT_EQ(Names(design), (std::vector<std::string>{"a_b", "a_b_001", "a_b_001_001", "x=y"}));
  EXPECT_EQ(Types(design), (std::vector<std::string>{"int", "bigint", "varchar(255)", "date"}));
  for (const auto& column : design.Columns) {
    EXPECT_EQ(column.Default, "");
    EXPECT_EQ(column.NotNull + column.PrimaryKey + column.AutoIncrement, "000");
    EXPECT_EQ(column.AutoType, column.DataType);
  }
}

TEST(TableDesign, MysqlNamesGiveUpCharactersBeyondTheBasicPlaneWhichTheServerRefuses) {
  const std::string clef = "\xF0\x9D\x84\x9E";
  TMysqlTableCreator mysql;
  // MySQL cleaning turns the clef sequence into an underscore, keeps the character after it and
  // lowercases the rest; SQLite keeps the name as it is and accepts it.
  EXPECT_EQ(mysql.CleanFieldName("Clef" + clef + "\xC3\xA9"), "clef_\xC3\xA9");
  EXPECT_EQ(mysql.CheckFieldName("a" + clef), "Field Name can not contain char \" " + clef + "  \".");
  TSqliteTableCreator sqlite;
  EXPECT_EQ(sqlite.CleanFieldName("Clef" + clef), "Clef" + clef);
  EXPECT_EQ(sqlite.CheckFieldName("Clef" + clef), "");
}

TEST(TableDesign, BuildFieldListNamesEmptyFieldsAndNumbersRepeats) {
  // Empty names become Field_ plus their index. "NAME" collides with "Name" regardless of case and
  // gets _2, which then pushes "name_2" to name_2_2; "name" finds _2 taken and gets _3.
  EXPECT_EQ(TTableDesign::BuildFieldList({"", "Name", "NAME", "name_2", "name", ""}, "text").Items(),
            (std::vector<std::string>{"Field_0=text", "Name=text", "NAME_2=text", "name_2_2=text", "name_3=text",
                                      "Field_5=text"}));
}

// A description as a dictionary reads it: flags in every Boolean spelling, two columns whose
// cleaned names coincide, an index over a column whose name the grid changes.
TTableInfo ReadDescription() {
  TTableInfo info;
  info.Schema = "s";
  info.TableName = " Order List ";
  info.RawNames = true;
  info.ColumnNames = {"Id", "[id]", "Order Date", "code", "a,b"};
  info.ColumnTypes = {"Id=int", "[id]=varchar(9)", "Order Date=datetime", "code=longtext", "\"a,b\"=int"};
  // A key count of 2 marks code as a key, while 0 leaves Id unmarked.
  info.PrimaryKeys = {"code=2", "Id=0"};
  info.NotNulls = {"Id=-1", "[id]=False", "Order Date=True"};
  info.AutoIncrements = {"Id=-1"};
  // Defaults are keyed by the raw name; "Order Date=" is an empty default.
  info.Defaults = {"[id]= it's\r\n", "Order Date="};
  // The unique index names a quoted column containing a comma and a column that does not exist.
  info.IndexColumns = {"ix_date=Order Date", NameValueLine("Ux", "[id],\"a,b\",missing Col")};
  info.IndexKinds = {"ix_date=NON_UNIQUE", "Ux=UNIQUE"};
  return info;
}

TEST(TableDesign, LoadFromTableInfoShowsTheDescriptionAsItIs) {
  TMysqlTableCreator creator;
  TTableDesign design(creator);
  design.LoadFromTableInfo(ReadDescription());
  // The loaded table name is trimmed, lowercased, and has its inner space turned into an
  // underscore.
  EXPECT_EQ(design.TableName, "order_list");
  // "[id]" cleans to id, which is already taken, so it becomes id_001.
  EXPECT_EQ(Names(design), (std::vector<std::string>{"id", "id_001", "order_date", "code", "a_b"}));
  // A key of a type the kind cannot index shows the type it is created with.
  EXPECT_EQ(Types(design), (std::vector<std::string>{"int", "varchar(9)", "datetime", "varchar(768)", "int"}));
  std::vector<std::string> flags;
  for (const auto& column : design.Columns) flags.push_back(column.NotNull + column.PrimaryKey + column.AutoIncrement);
  // Each entry reads NotNull, PrimaryKey, AutoIncrement. Id is not null and auto-increment but not
  // a key, and "False" clears NotNull for id_001.
  EXPECT_EQ(flags, (std::vector<std::string>{"101", "000", "100", "010", "000"}));
  // The default is kept untrimmed, including its line break.
  EXPECT_EQ(design.Columns[1].Default, " it's\r\n");
  EXPECT_EQ(design.Columns[2].Default, "");
  ASSERT_EQ(design.Indexes.size(), 2u);
  EXPECT_EQ(design.Indexes[0].Name, "ix_date");
  EXPECT_EQ(design.Indexes[0].Columns, "order_date");
  EXPECT_EQ(design.Indexes[0].IndexType, "NON_UNIQUE");
  // Index columns follow the renamed columns; the unknown column is only lowercased.
  EXPECT_EQ(design.Indexes[1].Columns, "id_001,a_b,missing col");
  EXPECT_EQ(design.Indexes[1].IndexType, "UNIQUE");
  // No problem means an empty result; on failure the message is printed.
  EXPECT_FALSE(design.ValidateDesign()) << design.ValidateDesign()->Message;
}

TEST(TableDesign, AViewOfAnExistingTableShowsItsNamesAsListed) {
  TMysqlTableCreator creator;
  TTableDesign design(creator);
  const auto info = ReadDescription();
  // true keeps the table and column names as listed, and the index columns as given, except that
  // the unknown name is still lowercased.
  design.LoadFromTableInfo(info, true);
  EXPECT_EQ(design.TableName, info.TableName);
  std::vector<std::string> listed;
  for (int i = 0; i < info.ColumnNames.Count(); ++i) listed.push_back(info.ColumnNames[i]);
  EXPECT_EQ(Names(design), listed);
  ASSERT_EQ(design.Indexes.size(), 2u);
  EXPECT_EQ(design.Indexes[1].Columns, "[id],\"a,b\",missing col");
}

TEST(TableDesign, FieldTypeModeSetsEveryTypeAndAutoDetectGivesTheLoadedOnesBack) {
  TMysqlTableCreator creator;
  TTableDesign design(creator);
  design.LoadFromTableInfo(ReadDescription());
  const auto loaded = Types(design);
  design.Columns.push_back(Column("typed", "bit"));
  design.ApplyFieldTypeMode("varchar(255)");
  EXPECT_EQ(Types(design), std::vector<std::string>(loaded.size() + 1, "varchar(255)"));
  // Auto-detect restores each AutoType. The added row never had one set, so it gets the default
  // varchar(255) rather than its "bit".
  design.ApplyFieldTypeMode(TTableDesign::kAutoDetect);
  auto expected = loaded;
  expected.push_back("varchar(255)");
  EXPECT_EQ(Types(design), expected);
}

TEST(TableDesign, SaveToTableInfoKeepsTheCellsAsTheNamesAndValues) {
  TMysqlTableCreator creator;
  TTableDesign design(creator);
  design.TableName = "  t 1 ";
  design.Columns = {Column(" Id ", " int ", "1"), Column("id", "varchar(9)"), Column("a=b", "varchar(40)")};
  design.Columns[1].NotNull = "1";
  design.Columns[1].Default = " it's ";
  design.Columns[2].Default = "now()";
  design.Indexes = {{" ix ", " id , a=b ", "UNIQUE"}, {"iy", "a=b", " unique"}};
  // Saving trims names, types and index cells, and sets RawNames so the creator keeps the names as
  // given.
  const auto info = design.SaveToTableInfo("my schema");
  EXPECT_EQ(info->Schema, "my schema");
  EXPECT_EQ(info->TableName, "t 1");
  EXPECT_TRUE(info->RawNames);
  EXPECT_EQ(info->ColumnNames.Items(), (std::vector<std::string>{"Id", "id", "a=b"}));
  EXPECT_EQ(ColumnSetting(*info, info->ColumnTypes, 0), "int");
  EXPECT_EQ(ColumnSetting(*info, info->ColumnTypes, 1), "varchar(9)");
  EXPECT_EQ(ColumnSetting(*info, info->Defaults, 0), "");
  // An empty default cell writes no Defaults line at all, so no DEFAULT clause follows.
  EXPECT_EQ(ColumnSettingLine(*info, info->Defaults, 0), -1);
  EXPECT_EQ(ColumnSetting(*info, info->Defaults, 1), " it's ");
  EXPECT_EQ(ColumnSetting(*info, info->Defaults, 2), "now()");
  EXPECT_EQ(ValueOfLine(info->IndexColumns[0]), "id,a=b");
  // Only the cell "UNIQUE" gave a unique kind here; " unique" was saved as NON_UNIQUE.
  EXPECT_EQ(info->IndexKinds.Items(), (std::vector<std::string>{"ix=UNIQUE", "iy=NON_UNIQUE"}));

  creator.SetTableInfo(info.get());
  creator.GenerateSql();
  const std::string sql = creator.Sql();
  // The "Not Null" cell decides for a column that is no key; the key is NOT NULL all the same.
  EXPECT_NE(sql.find("`Id` int not null ,"), std::string::npos) << sql;
  // id collides with Id and becomes id_2 in SQL. Because RawNames is set, its Not Null cell is
  // applied.
  EXPECT_NE(sql.find("`id_2` varchar(9) DEFAULT ' it\\'s '  not null ,"), std::string::npos) << sql;
  EXPECT_NE(sql.find("`a=b` varchar(40) DEFAULT 'now()' ,"), std::string::npos) << sql;
  EXPECT_NE(sql.find("create table `my schema`.`t 1`"), std::string::npos) << sql;
  // The constraint name is built from the table name without its space.
  EXPECT_NE(sql.find("CONSTRAINT `pk_t1` PRIMARY KEY(`Id`)"), std::string::npos) << sql;
  EXPECT_EQ(creator.IndexSql().Items(),
            (std::vector<std::string>{"create unique index `ix` on `my schema`.`t 1` (`id_2`,`a=b`)",
                                      "create index `iy` on `my schema`.`t 1` (`a=b`)"}));
}

// A clock default that the description mapping made stays the server's expression while its cell
// is left as it was; a default typed over it is a value.
TEST(TableDesign, AnExpressionDefaultStaysOneUntilItsCellIsEdited) {
  TMysqlTableCreator creator;
  TTableDesign design(creator);
  TTableInfo loaded;
  loaded.TableName = "stamps";
  for (const std::string column : {"made", "seen"}) {
    loaded.ColumnNames.Add(column);
    loaded.ColumnTypes.Add(NameValueLine(column, "datetime(6)"));
    loaded.Defaults.Add(NameValueLine(column, "CURRENT_TIMESTAMP(6)"));
    // "-1" marks each default as an expression to be written unquoted.
    loaded.ExpressionDefaults.Add(NameValueLine(column, "-1"));
  }
  design.LoadFromTableInfo(loaded);
  design.Columns[1].Default = "2024-01-02 03:04:05";
  const auto info = design.SaveToTableInfo("s");
  creator.SetTableInfo(info.get());
  creator.GenerateSql();
  const std::string sql = creator.Sql();
  EXPECT_NE(sql.find("`made` datetime(6) DEFAULT CURRENT_TIMESTAMP(6) ,"), std::string::npos) << sql;
  // seen is the last column, so its clause is followed directly by the line break and ")".
  EXPECT_NE(sql.find("`seen` datetime(6) DEFAULT '2024-01-02 03:04:05' \r\n)"), std::string::npos) << sql;
}

TEST(TableDesign, DescriptionsMadeWithoutTheDialogKeepOnlyKeysNotNull) {
  TTableInfo info;
  info.TableName = "t";
  info.ColumnNames = {"a", "b"};
  // Without RawNames the NotNulls lines are not applied; only key b is written not null.
  info.NotNulls = {"a=-1", "b=-1"};
  info.PrimaryKeys = {"b=-1"};
  TSqliteTableCreator creator;
  creator.SetTableInfo(&info);
  creator.GenerateSql();
  EXPECT_NE(creator.Sql().find("[a] NVARCHAR(255),"), std::string::npos) << creator.Sql();
  EXPECT_NE(creator.Sql().find("[b] NVARCHAR(255) not null ,"), std::string::npos) << creator.Sql();
}

struct ValidationCase {
  const char* what;
  // Makes one change to a design that otherwise validates.
  std::function<void(TTableDesign&)> change;
  std::string message;
  TDesignProblem::TPlace place;
  // Zero-based grid row, or -1 when the problem is not in a grid.
  int row;
  // Zero-based grid cell column: 0 is the name, 1 the type or index columns, 4 the primary key.
  int column;
};

TEST(TableDesign, ValidateDesignReportsTheFirstFailureWithItsCell) {
  using TPlace = TDesignProblem::TPlace;
  const std::vector<ValidationCase> cases = {
      {"empty name", [](TTableDesign& d) { d.TableName = "  "; }, "Please input Table Name", TPlace::TableName, -1, 0},
      {"table name", [](TTableDesign& d) { d.TableName = "a(b"; }, "Table Name can not contain char \" (  \".",
       TPlace::TableName, -1, 0},
      {"no field", [](TTableDesign& d) { d.Columns.clear(); }, "No Field, Please add", TPlace::Columns, -1, 0},
      {"field name", [](TTableDesign& d) { d.Columns[1].Name = " "; }, "Please input Field Name, Row: 2",
       TPlace::Columns, 1, 0},
      {"bad field name", [](TTableDesign& d) { d.Columns[1].Name = "a#b c"; },
       "Field Name can not contain char \" #    \". Row: 2", TPlace::Columns, 1, 0},
      {"data type", [](TTableDesign& d) { d.Columns[2].DataType = " "; }, "Please select Data Type, Row: 3",
       TPlace::Columns, 2, 1},
      {"large-object key", [](TTableDesign& d) { d.Columns[2] = Column("c", "LongBlob", "1"); },
       "can not set primary key to data type LongBlob", TPlace::Columns, 2, 4},
      {"duplicate column", [](TTableDesign& d) { d.Columns[2].Name = "b "; },
       "Duplicate column name \"b\" at row 2 and row 3", TPlace::Columns, 2, 0},
      {"index name", [](TTableDesign& d) { d.Indexes[1].Name = ""; }, "Please input Index Name, Row: 2",
       TPlace::Indexes, 1, 0},
      {"bad index name", [](TTableDesign& d) { d.Indexes[1].Name = "i$"; },
       "Index Name can not contain char \" $  \". Row: 2", TPlace::Indexes, 1, 0},
      {"index columns", [](TTableDesign& d) { d.Indexes[1].Columns = " "; }, "Please input Columns, Row: 2",
       TPlace::Indexes, 1, 1},
      {"duplicate index", [](TTableDesign& d) { d.Indexes[1].Name = "ix"; },
       "Duplicate index name \"ix\" at row 1 and row 2", TPlace::Indexes, 1, 0},
  };
  TMysqlTableCreator creator;
  for (const auto& item : cases) {
    SCOPED_TRACE(item.what);
    TTableDesign design(creator);
    design.TableName = "t";
    design.Columns = {Column("a", "int"), Column("b", "text"), Column("Id", "int")};
    design.Columns.push_back(Column("id", "int"));
    // The index "iy" over "nothing here", with an empty kind, passes; index columns are not
    // matched against column names.
    design.Indexes = {{"ix", "a", "UNIQUE"}, {"iy", "nothing here", ""}};
    // Each case must start valid, so the problem found afterwards comes from its single change.
    ASSERT_FALSE(design.ValidateDesign());
    item.change(design);
    const auto problem = design.ValidateDesign();
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->Message, item.message);
    EXPECT_EQ(problem->Place, item.place);
    EXPECT_EQ(problem->Row, item.row);
    EXPECT_EQ(problem->Column, item.column);
  }
}

} // namespace
