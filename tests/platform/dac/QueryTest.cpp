/*
 * Tests of commands, transactions and parameterized queries that every engine must pass, run as
 * QuerySuite cases on whichever engine a test program instantiates them with. Each test starts on
 * its own database from EngineTest. Each test checks its results with Count or a second select, so
 * the same expectations hold for every engine.
 */
#include "SharedSuites.h"

#include "platform/dac/Command.h"
#include "platform/dac/Query.h"
#include "platform/dac/Transaction.h"
#include "platform/rtl/Exception.h"

#include <string>
#include <vector>

namespace dactest {

// A command runs its text as given and reports the outcome at Receive: the rows changed, or the
// failure the statement met; Execute is both at once.
TEST_P(QuerySuite, CommandReportsTheOutcomeOfItsTextAtReceive) {
  connection.ExecSQL("create table c (k int primary key)");
  dac::Command command(connection);
  // Send only starts the statement; Sent stays true until Receive collects its outcome.
  command.Send("insert into c values (1), (2)");
  EXPECT_TRUE(command.Sent());
  command.Receive();
  EXPECT_FALSE(command.Sent());
  EXPECT_EQ(command.RowsAffected(), 2);
  // The duplicate key 2 does not fail at Send; the failure surfaces at Receive as an
  // EDatabaseError.
  command.Send("insert into c values (2)");
  EXPECT_THROW(command.Receive(), rtl::EDatabaseError);
  // The same command is reused after the failed insert; Execute sends and receives in one call.
  command.Execute("delete from c where k = 1");
  EXPECT_EQ(command.RowsAffected(), 1);
  // Two rows were inserted and key 1 deleted, leaving one row.
  EXPECT_EQ(Count("c"), 1);
}

// A transaction committed and continued keeps what came before for good, while what comes after
// is its own again, undone by a rollback.
TEST_P(QuerySuite, ATransactionCommittedAndContinuedUndoesOnlyWhatCameAfter) {
  connection.ExecSQL("create table chained (k int primary key)");
  dac::Transaction transaction(connection);
  connection.ExecSQL("insert into chained values (1)");
  // Row 1 is committed for good, and the Transaction stays active with the connection still in a
  // transaction.
  transaction.CommitAndContinue();
  EXPECT_TRUE(transaction.Active());
  EXPECT_TRUE(connection.InTransaction());
  connection.ExecSQL("insert into chained values (2)");
  // Only row 2 is undone, and the connection leaves its transaction, so one row remains.
  transaction.Rollback();
  EXPECT_FALSE(connection.InTransaction());
  EXPECT_EQ(Count("chained"), 1);
}

TEST_P(QuerySuite, RepeatedParameterBindsOneValueAndLiteralsHoldNoParameters) {
  dac::Query query(connection);
  // :a and :A are the same parameter, because names match in any letter case. :b inside the quoted
  // literal and :c inside the block comment are not parameters, so the count is 1.
  query.SetSQL("select :a as first, ' :b ' as literal, :A as again /* :c */");
  ASSERT_EQ(query.GetParams().Count(), 1u);
  query.ParamByName("a").SetString("x");
  query.Open();
  EXPECT_EQ(query.AsString("first"), "x");
  // The literal reads back unchanged, colon and spaces included.
  EXPECT_EQ(query.AsString("literal"), " :b ");
  // The second occurrence is bound to the same value as the first.
  EXPECT_EQ(query.AsString("again"), "x");
}

TEST_P(QuerySuite, ArrayElementsNotSetInARoundAreNull) {
  connection.ExecSQL("create table a (k int, v text)");
  dac::Query query(connection);
  query.SetSQL("insert into a (k, v) values (:k, :v)");
  // Three elements per round; each parameter holds one value per element.
  query.SetArraySize(3);
  for (int i = 0; i < 3; ++i) query.ParamByName("k").SetInt64(i, i);
  // Only elements 0 and 2 get a v; element 1 stays NULL in this round.
  query.ParamByName("v").SetString("zero", 0);
  query.ParamByName("v").SetString("two", 2);
  query.ExecuteArray(3);
  EXPECT_EQ(query.RowsAffected(), 3);
  // Second round: only k of elements 0 and 2 is set again. The expected rows show that every value
  // of the first round is cleared, so this round stores (10, NULL), (NULL, NULL) and (12, NULL).
  query.ParamByName("k").SetInt64(10, 0);
  query.ParamByName("k").SetInt64(12, 2);
  query.ExecuteArray(3);

  dac::Query select(connection);
  // coalesce turns a NULL v into the text NULL, while k is checked through IsNull.
  select.SetSQL("select k, coalesce(v, 'NULL') from a order by k");
  select.Open();
  std::string rows;
  for (; !select.Eof(); select.Next())
    rows += (select.IsNull(0) ? "NULL" : select.AsString(0)) + "=" + select.AsString(1) + " ";
  // NULL sorts first in ascending order, so the row with no key comes before 0.
  EXPECT_EQ(rows, "NULL=NULL 0=zero 1=NULL 2=two 10=NULL 12=NULL ");
}

// An array grown while its first rows are filled keeps them: texts held in their own storage or
// referred to, NULLs and numbers alike; the new elements start NULL.
TEST_P(QuerySuite, AnArrayGrownWhileFilledKeepsTheElementsFilled) {
  connection.ExecSQL("create table g (k int, v text)");
  dac::Query query(connection);
  query.SetSQL("insert into g (k, v) values (:k, :v)");
  query.SetArraySize(3);
  // A 100-character text set with SetString, unlike element 2, which refers to a text it does not
  // hold.
  const std::string held(100, 'h');
  const std::string referred = "referred";
  auto& k = query.ParamByName("k");
  auto& v = query.ParamByName("v");
  for (int i = 0; i < 3; ++i) k.SetInt64(i, i);
  v.SetString(held, 0);
  // Element 2 refers to referred, so that string stays alive until ExecuteArray has run.
  v.Element(2).ReferText(referred);
  // Grows from 3 to 5 elements. Elements 0 to 2 keep their k values, v texts and the NULL v of
  // element 1, and elements 3 and 4 start NULL.
  query.GrowArray(5);
  // Only k of element 3 is set, so element 4 is NULL in both columns and reads as -1=NULL.
  k.SetInt64(3, 3);
  query.ExecuteArray(5);

  dac::Query select(connection);
  // coalesce(k, -1) gives element 4's NULL key the value -1, which sorts it first.
  select.SetSQL("select coalesce(k, -1), coalesce(v, 'NULL') from g order by k");
  select.Open();
  std::vector<std::string> rows;
  for (; !select.Eof(); select.Next()) rows.push_back(select.AsString(0) + "=" + select.AsString(1));
  EXPECT_EQ(rows, (std::vector<std::string>{"-1=NULL", "0=" + held, "1=NULL", "2=referred", "3=NULL"}));
}

TEST_P(QuerySuite, ParametersThatStayKeepTheirValuesWhenTheTextChanges) {
  dac::Query query(connection);
  query.SetSQL("select :a as a, :b as b");
  query.ParamByName("a").SetString("kept");
  query.ParamByName("b").SetString("dropped");
  // :A matches the old :a in any letter case, so it keeps "kept". :b is gone from the text, and :c
  // is new and was never set.
  query.SetSQL("select :c as c, :A as a");
  query.Open();
  EXPECT_EQ(query.AsString("a"), "kept");
  // Column 0 is c, which was never given a value, so it reads NULL.
  EXPECT_TRUE(query.IsNull(0));
}

TEST_P(QuerySuite, RecordCountIsTakenForStatementsEndingInASemicolonOrAComment) {
  connection.ExecSQL("create table c (v int)");
  connection.ExecSQL("insert into c values (1), (2), (3)");
  // Each text must give the two rows with v 2 and 3. The texts end in nothing, a semicolon and
  // newline, a line comment holding a semicolon, or a semicolon followed by a block comment
  // holding one.
  for (const char* sql : {"select v from c where v > :low", "select v from c where v > :low;\n",
                          "select v from c where v > :low -- ; the rows", "select v from c where v > :low; /* ; */"}) {
    SCOPED_TRACE(sql);
    dac::Query query(connection);
    // Set before Open, so that Open also takes the record count.
    query.SetQueryRecCount(true);
    query.SetSQL(sql);
    query.ParamByName("low").SetInt64(1);
    query.Open();
    EXPECT_EQ(query.RecordCount(), 2);
    EXPECT_EQ(query.AsString(0), "2");
  }
}

TEST_P(QuerySuite, MarksBesidesTheNamedParametersAreRefusedNotBoundToTheWrongPlace) {
  connection.ExecSQL("create table m (a text, b text)");
  // A positional ? mixed with a named parameter, once in an insert and once in a select.
  for (const char* sql : {"insert into m (a, b) values (?, :b)", "select ? as a, :b as b"}) {
    SCOPED_TRACE(sql);
    dac::Query query(connection);
    query.SetSQL(sql);
    query.ParamByName("b").SetString("b");
    // Execute raises rather than binding :b's value to the ? slot, and the insert stores nothing,
    // as the count below confirms.
    EXPECT_THROW(query.Execute(), rtl::EDatabaseError);
  }
  EXPECT_EQ(Count("m"), 0);
}

} // namespace dactest
