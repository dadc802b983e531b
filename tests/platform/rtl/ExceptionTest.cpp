#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

TEST(Exception, DatabaseErrorIsCaughtAsRootAndKeepsEngineDetails) {
  try {
    throw rtl::EDatabaseError("Duplicate entry '1' for key 'PRIMARY'", 1062, "23000", "insert into t values (1)");
  } catch (const rtl::Exception& e) {
    EXPECT_STREQ(e.what(), "Duplicate entry '1' for key 'PRIMARY'");
    const auto& db = dynamic_cast<const rtl::EDatabaseError&>(e);
    EXPECT_EQ(db.ErrorCode(), 1062);
    EXPECT_EQ(db.SqlState(), "23000");
    EXPECT_EQ(db.Statement(), "insert into t values (1)");
  }
}

TEST(Exception, MessageCanBeReplacedBeforeReraising) {
  rtl::EConvertError e("bad value");
  e.SetMessage("Set Value Error, at \r\nbad value");
  EXPECT_STREQ(e.what(), "Set Value Error, at \r\nbad value");
}
