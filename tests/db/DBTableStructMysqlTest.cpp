/*
 * Checks, on a MySQL schema of the test's own, that TDBTableStruct reads a table's columns through
 * its factory. It reads column names in order, the generic field types and the server's type
 * texts, even when schema, table and column names hold quotes, brackets, "=", "|", a leading space
 * or letters beyond ASCII. The fixture creates the hostile database holding a plain table t and
 * the table named `t`, and drops the database on teardown. Fill always clears the structure before
 * reading. A last test drives TTableStructureHandOver to show when an earlier reading is reused
 * and when the table is read afresh.
 */
#include "db/DBTableStruct.h"

#include "base/text/ListText.h"
#include "db/CreateDestTableCommand.h"
#include "db/DBObjectFactory.h"
#include "db/dialects/MysqlDBHelper.h"
#include "db/schema/DBDictionary.h"
#include "db/schema/TableStructureHandOver.h"
#include "db/sql/UniSqlExecutor.h"
#include "platform/dac/Connection.h"
#include "support/MysqlSchema.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// The literal is split so that the trailing "e" is not taken as a further hex digit of the escape
// before it.
const std::string kSize = "Gr\xC3\xB6\xC3\x9F"
                          "e";
// SetUp pairs each name by index with types[i], so both arrays must keep eight entries in the same
// order.
const rtl::StringList kNames = {"id", "`a`", "[b]", "a=b", "c|d", " lead", kSize, "\"q\""};

/// A hostile schema holding an empty table whose own and whose columns' names look quoted, hold
/// "=", "|" or letters beyond ASCII, beside a table "t" that the usual quoting would take it for.
class DBTableStructMysqlTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Gives the factory a fresh connection to the test's schema before it connects.
    factory_.GetConnection() = schema_.NewConnection();
    factory_.GetConnection().Connect();
    // Every name is quoted with the MySQL helper's QuoteRawName, so the hostile characters reach
    // the server as parts of names.
    Exec("create database " + q(hostile_) + " character set utf8mb4");
    Exec("create table " + q(hostile_) + ".t (x int)");
    const char* types[] = {"int", "varchar(10)", "decimal(10,2)", "datetime", "text", "double", "tinyint(1)", "date"};
    std::string columns;
    // The ", " separator is put before every column but the first.
    for (int i = 0; i < kNames.Count(); ++i) columns += (i ? ", " : "") + q(kNames[i]) + " " + types[i];
    Exec("create table " + Table() + " (" + columns + ")");
    // FillStruct reads through this factory, whose connection is open at this point.
    structure_.SetDBObjectFactory(factory_);
  }

  void TearDown() override { Exec("drop database " + q(hostile_)); }

  std::string q(const std::string& name) const { return helper_.QuoteRawName(name); }
  std::string Table() const { return q(hostile_) + "." + q(kTable); }
  void Exec(const std::string& sql) { factory_.GetConnection().ExecSQL(sql); }

  void Fill(const std::string& table) {
    // Clearing first keeps fields of a former reading from surviving a new one.
    structure_.Clear();
    structure_.Schema = hostile_;
    structure_.TableName = table;
    structure_.FillStruct();
  }

  // The backticks belong to the name itself, so a careless quoting would confuse this table with
  // the plain table t.
  const std::string kTable = "`t`";
  testsupport::MysqlSchema schema_;
  // This member is declared after schema_ because its initializer calls schema_.Name(), and
  // members are initialized in declaration order.
  const std::string hostile_ = schema_.Name() + " 'x' [s] `y`";
  TMysqlDBHelper helper_;
  TDBObjectFactory factory_{"MySQL"};
  TDBTableStruct structure_;
};

TEST_F(DBTableStructMysqlTest, FillStructReadsEveryColumnOfTheNamedTableInOrderWithBothTypes) {
  // The reading must come out the same whether the table is empty or holds a row.
  for (const bool withRow : {false, true}) {
    SCOPED_TRACE(withRow ? "a row" : "empty");
    if (withRow) Exec("insert into " + Table() + " (id) values (1)");
    Fill(kTable);
    EXPECT_EQ(structure_.DBType(), "MySQL");
    EXPECT_EQ(structure_.FieldNames, kNames);
    EXPECT_EQ(structure_.TableFieldNames, kNames);
    // Names holding "=" or a quote go through NameValueLine, so the expectation does not depend on
    // how such a line is escaped.
    EXPECT_EQ(
        structure_.GetFieldTypes(),
        (rtl::StringList{"id=ftInteger", "`a`=ftString", "[b]=ftBCD", NameValueLine("a=b", "ftDateTime"),
                         "c|d=ftWideMemo", " lead=ftFloat", kSize + "=ftBoolean", NameValueLine("\"q\"", "ftDate")}));
    // These are the server's own type texts. For example, int reads back as int(11), and
    // tinyint(1) keeps its width while its generic type above is ftBoolean.
    EXPECT_EQ(structure_.FieldDBTypes,
              (rtl::StringList{"id=int(11)", "`a`=varchar(10)", "[b]=decimal(10,2)", NameValueLine("a=b", "datetime"),
                               "c|d=text", " lead=double", kSize + "=tinyint(1)", NameValueLine("\"q\"", "date")}));
  }
}

TEST_F(DBTableStructMysqlTest, RefillingLeavesNothingOfTheFormerTable) {
  Fill(kTable);
  Fill("t");
  EXPECT_EQ(structure_.FieldNames, (rtl::StringList{"x"}));
  EXPECT_EQ(structure_.TableFieldNames, (rtl::StringList{"x"}));
  EXPECT_EQ(structure_.GetFieldTypes(), (rtl::StringList{"x=ftInteger"}));
  EXPECT_EQ(structure_.FieldDBTypes, (rtl::StringList{"x=int(11)"}));
  // No entry for "id" from the former table is left.
  EXPECT_FALSE(structure_.FieldTypes.TryGetType("id"));
}

// A structure is read again whenever someone may have changed the table since: a reading made
// while a session loads serves only the first reading of the run that follows at once, and only
// for the same table; without a hand-over (a run started later) and after this process made the
// table anew, the table is read as it is now.
TEST_F(DBTableStructMysqlTest, AHandedOverReadingServesOnlyTheRunsFirstReadingOfItsTable) {
  // HandOver passes the earlier reading on, AlterT adds column y to t, Fill and FillOther read t
  // and `t`, and RemakeT recreates t with a single column z.
  enum class Step { HandOver, AlterT, Fill, FillOther, RemakeT };
  struct Case {
    const char* name;
    bool keep;
    std::vector<Step> steps;
    rtl::StringList columns;
  };
  const Case cases[] = {
      {"no hand-over: altered between load and run", false, {Step::AlterT, Step::Fill}, {"x", "y"}},
      {"handed over: the run's first reading", true, {Step::HandOver, Step::AlterT, Step::Fill}, {"x"}},
      {"handed over: a second reading in the run", true,
       {Step::HandOver, Step::AlterT, Step::Fill, Step::Fill}, {"x", "y"}},
      {"handed over: the run reads another table first", true,
       {Step::HandOver, Step::AlterT, Step::FillOther, Step::Fill}, {"x", "y"}},
      {"not handed over yet", true, {Step::AlterT, Step::Fill}, {"x", "y"}},
      {"handed over: the run made the table anew", true, {Step::HandOver, Step::RemakeT, Step::Fill}, {"z"}},
  };
  // The command below creates tables through the executor, so the executor must use the factory's
  // connection.
  factory_.GetSqlExecutor().SetConnection(factory_.GetConnection());
  TCreateDestTableCommand command(factory_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Table t is recreated with only x before each case, so no case sees another case's changes.
    Exec("drop table if exists " + q(hostile_) + ".t");
    Exec("create table " + q(hostile_) + ".t (x int)");
    std::optional<TTableStructureHandOver> handOver;
    // The hand-over is created on the factory's dictionary before the first reading, so that
    // reading is the one it can pass on. The "not handed over yet" case shows that an existing
    // hand-over alone serves nothing until HandOver is called.
    if (c.keep) handOver.emplace(factory_.GetDictionary());
    Fill("t");
    for (const Step step : c.steps) {
      switch (step) {
      case Step::HandOver:
        // Only cases with keep set list this step, so handOver is engaged here.
        handOver->HandOver();
        break;
      case Step::AlterT:
        Exec("alter table " + q(hostile_) + ".t add column y int");
        break;
      case Step::Fill:
        Fill("t");
        break;
      case Step::FillOther:
        Fill(kTable);
        break;
      case Step::RemakeT: {
        Exec("drop table " + q(hostile_) + ".t");
        std::string created;
        // Creating t through the command counts as this process making the table anew, so the
        // stale reading must not be served.
        command.CreateFromFieldList(created, hostile_, "t", {"z=int"});
        break;
      }
      }
    }
    // In "handed over: the run's first reading", y is added after the hand-over, yet the result is
    // {"x"} because the earlier reading is reused. A second Fill gives {"x", "y"}.
    EXPECT_EQ(structure_.FieldNames, c.columns);
    EXPECT_EQ(structure_.FieldDBTypes.Count(), c.columns.Count());
  }
}

} // namespace
