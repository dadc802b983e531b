#include "SharedSuites.h"

#include "platform/dac/Query.h"

namespace dactest {

TEST_P(QuerySuite, RepeatedParameterBindsOneValueAndLiteralsHoldNoParameters) {
  dac::Query query(connection);
  query.SetSQL("select :a as first, ' :b ' as literal, :A as again /* :c */");
  ASSERT_EQ(query.GetParams().Count(), 1u);
  query.ParamByName("a").SetString("x");
  query.Open();
  EXPECT_EQ(query.AsString("first"), "x");
  EXPECT_EQ(query.AsString("literal"), " :b ");
  EXPECT_EQ(query.AsString("again"), "x");
}

TEST_P(QuerySuite, ArrayElementsNotSetInARoundAreNull) {
  connection.ExecSQL("create table a (k int, v text)");
  dac::Query query(connection);
  query.SetSQL("insert into a (k, v) values (:k, :v)");
  query.SetArraySize(3);
  for (int i = 0; i < 3; ++i) query.ParamByName("k").SetInt64(i, i);
  query.ParamByName("v").SetString("zero", 0);
  query.ParamByName("v").SetString("two", 2);
  query.ExecuteArray(3);
  EXPECT_EQ(query.RowsAffected(), 3);
  query.ParamByName("k").SetInt64(10, 0);
  query.ParamByName("k").SetInt64(12, 2);
  query.ExecuteArray(3);

  dac::Query select(connection);
  select.SetSQL("select k, coalesce(v, 'NULL') from a order by k");
  select.Open();
  std::string rows;
  for (; !select.Eof(); select.Next())
    rows += (select.IsNull(0) ? "NULL" : select.AsString(0)) + "=" + select.AsString(1) + " ";
  EXPECT_EQ(rows, "NULL=NULL 0=zero 1=NULL 2=two 10=NULL 12=NULL ");
}

} // namespace dactest
