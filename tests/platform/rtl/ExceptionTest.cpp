/*
 * Checks the rtl exception classes. A database error is caught as rtl::Exception and keeps its
 * engine code, SQLSTATE and statement, while the other errors tested fall under either EUserError
 * or EInternalError. RethrowWithContext, called from inside a catch handler, rethrows the active
 * error with a prefix and suffix around its message. It keeps a database error's exact class and
 * details, and turns a foreign std::exception into an EInternalError that nests the original.
 */
#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <typeinfo>

TEST(Exception, DatabaseErrorIsCaughtAsRootAndKeepsEngineDetails) {
  try {
    throw rtl::EDatabaseError("Duplicate entry '1' for key 'PRIMARY'", 1062, "23000", "insert into t values (1)");
  } catch (const rtl::Exception& e) {
    EXPECT_STREQ(e.what(), "Duplicate entry '1' for key 'PRIMARY'");
    // A reference dynamic_cast throws std::bad_cast on a mismatch, so reaching the checks shows
    // the caught object is an EDatabaseError.
    const auto& db = dynamic_cast<const rtl::EDatabaseError&>(e);
    EXPECT_EQ(db.ErrorCode(), 1062);
    EXPECT_EQ(db.SqlState(), "23000");
    EXPECT_EQ(db.Statement(), "insert into t values (1)");
  }
}

TEST(Exception, MessageCanBeReplacedBeforeReraising) {
  rtl::EConvertError e("bad value");
  // SetMessage replaces the text what() returns, line breaks included.
  e.SetMessage("Set Value Error, at \r\nbad value");
  EXPECT_STREQ(e.what(), "Set Value Error, at \r\nbad value");
}

namespace {

/// Raises the error given, inside a handler that adds context the way the engine's writers do.
template <typename Error>
void RaiseWithContext(const Error& error) {
  // The rethrow needs the error to be the active exception, so it runs inside the handler; if it
  // returned instead, the callers' FAIL would fire.
  try {
    throw error;
  } catch (const std::exception&) {
    rtl::RethrowWithContext("insert into t values (?)\r\n", " [target]");
  }
}

template <typename Error>
void ExpectContextKeepsClassAndDetails(const Error& error) {
  SCOPED_TRACE(typeid(Error).name());
  try {
    RaiseWithContext(error);
    FAIL() << "nothing raised";
  } catch (const rtl::EDatabaseError& e) {
    // Comparing typeid catches slicing: an ECommitInDoubt rethrown as a plain EDatabaseError would
    // still be caught above but would fail here.
    EXPECT_EQ(typeid(e), typeid(Error));
    EXPECT_EQ(e.Message(), "insert into t values (?)\r\n" + error.Message() + " [target]");
    EXPECT_EQ(e.ErrorCode(), error.ErrorCode());
    EXPECT_EQ(e.SqlState(), error.SqlState());
    EXPECT_EQ(e.Statement(), error.Statement());
  }
}

} // namespace

TEST(Exception, ContextKeepsTheClassCodeSqlStateAndStatement) {
  ExpectContextKeepsClassAndDetails(rtl::EDatabaseError("Duplicate entry '1'", 1062, "23000", "insert into t"));
  ExpectContextKeepsClassAndDetails(rtl::ECommitInDoubt("Lost connection", 2013, "HY000", "commit"));
  ExpectContextKeepsClassAndDetails(rtl::EStatementCancelled("Query execution was interrupted", 1317, "70100", "x"));
}

TEST(Exception, ContextOnAForeignErrorGivesAnInternalFaultWithTheOriginalNested) {
  try {
    RaiseWithContext(std::out_of_range("vector::_M_range_check"));
    FAIL() << "nothing raised";
  } catch (const rtl::EInternalError& e) {
    EXPECT_EQ(e.Message(), "insert into t values (?)\r\nvector::_M_range_check [target]");
    // rethrow_if_nested throws the nested original, which shows the out_of_range was kept inside
    // the internal error.
    EXPECT_THROW(std::rethrow_if_nested(e), std::out_of_range);
  }
}

TEST(Exception, UserErrorsAndInternalFaultsHaveTheirOwnRoots) {
  EXPECT_THROW(throw rtl::EIOError("Cannot open file"), rtl::EUserError);
  EXPECT_THROW(throw rtl::EConvertError("'x' is not a valid integer value"), rtl::EUserError);
  EXPECT_THROW(throw rtl::EConnectionLost("Lost connection"), rtl::EUserError);
  EXPECT_THROW(throw rtl::EInvalidCast("TConvertSession expected"), rtl::EInternalError);
  const rtl::EUsageError usage("TSqlCreator", "no table structure");
  // The usage error's text is the class name, then ": ", then the detail.
  EXPECT_STREQ(usage.what(), "TSqlCreator: no table structure");
  EXPECT_THROW(throw usage, rtl::EInternalError);
}
