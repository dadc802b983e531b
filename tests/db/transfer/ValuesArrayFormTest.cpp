/*
 * Checks how TValuesArrayExecutor::FormOf splits a one-row insert into a head, a per-row template,
 * a separator and a tail for a database kind, so that rows can be joined into one statement.
 */
#include "db/transfer/ValuesArrayExecutor.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ValuesArrayForm, CutsAtTheStatementsOwnValuesKeyword) {
  const std::string insert = "insert into `shop`.`my_values` (`values`, `a values b`, `values_x`) \r\n"
                             "  values (:values, :a_values_b, str_to_date(:values_x,'values %Y')) ";
  // "values" also occurs in quoted names, a parameter and a string literal, yet the head ends only
  // at the keyword after the column list.
  const auto form = TValuesArrayExecutor::FormOf("mysql", insert);
  EXPECT_EQ(form.Head, "insert ignore into `shop`.`my_values` (`values`, `a values b`, `values_x`) \r\n  values");
  EXPECT_EQ(form.RowTemplate, "\r\n (:values, :a_values_b, str_to_date(:values_x,'values %Y'))");
  EXPECT_EQ(form.Separator, ",");
  EXPECT_EQ(form.Tail, "");
  // MySQL's head also gains "ignore".
  EXPECT_EQ(form.SingleRowHead, form.Head);
}

TEST(ValuesArrayForm, InsertsPlainRowsOnOtherKinds) {
  const auto form = TValuesArrayExecutor::FormOf("sqlite", "insert into [values] (\"a\") \r\n  VALUES (:a) ");
  EXPECT_EQ(form.Head, "insert into [values] (\"a\") \r\n  VALUES");
  EXPECT_EQ(form.RowTemplate, "\r\n (:a)");
}

TEST(ValuesArrayForm, OracleInsertsAllRowsAndSelectsFromDual) {
  const auto form = TValuesArrayExecutor::FormOf("oracle", "insert into \"T\" (\"A\") \r\n  values (:A) ");
  EXPECT_EQ(form.Head, "insert all");
  // Oracle repeats the whole "into" clause per row, so rows need no separator.
  EXPECT_EQ(form.RowTemplate, "\r\ninto \"T\" (\"A\") \r\n  values (:A)");
  EXPECT_EQ(form.Separator, "");
  EXPECT_EQ(form.Tail, "\r\nselect 1 from dual");
  EXPECT_EQ(form.SingleRowHead, "insert ");
}

} // namespace
