/*
 * Checks that the low-privilege account from the shared test services logs on through the MySQL C
 * API and that a query returns its row.
 */
#include "support/TestServices.h"

#include <gtest/gtest.h>
#include <mysql.h>

TEST(MysqlService, LowPrivilegeUserLogsOnAndRunsAQuery) {
  const auto server = testsupport::MysqlUser();
  MYSQL* conn = mysql_init(nullptr);
  ASSERT_NE(conn, nullptr);
  const bool connected = mysql_real_connect(conn, server.host.c_str(), server.user.c_str(), server.password.c_str(),
                                            nullptr, server.port, nullptr, 0) != nullptr;
  ASSERT_TRUE(connected) << mysql_error(conn);
  ASSERT_EQ(mysql_query(conn, "select current_user(), 6*7"), 0) << mysql_error(conn);
  MYSQL_RES* result = mysql_store_result(conn);
  MYSQL_ROW row = mysql_fetch_row(result);
  // current_user() reports the account that matched the login, here the user at host %.
  EXPECT_EQ(std::string(row[0]), server.user + "@%");
  EXPECT_STREQ(row[1], "42");
  mysql_free_result(result);
  mysql_close(conn);
}
