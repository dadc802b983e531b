#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"
#include "platform/rtl/Exception.h"
#include "support/LocalSockets.h"
#include "support/MysqlSchema.h"
#include "support/TcpRelay.h"
#include "support/TestServices.h"

#include <gmock/gmock.h>

#include <memory>
#include <string>

// A MySQL connection never waits on the network without end: its waits have a time limit, and a
// stop gives a wait up at once.

namespace {

using testing::HasSubstr;

dac::Connection Unconnected(const std::string& host, int port, int networkTimeout) {
  const testsupport::MysqlServer user = testsupport::MysqlUser();
  dac::Connection connection("MySQL");
  connection.SetServer(host);
  connection.SetPort(port);
  connection.SetUsername(user.user);
  connection.SetPassword(user.password);
  connection.SetNetworkTimeout(networkTimeout);
  return connection;
}

/// Through a relay to the private server, which the test can make swallow everything.
class StallingServer : public testing::Test {
protected:
  StallingServer() : relay_(testsupport::MysqlUser().host, testsupport::MysqlUser().port) {}

  dac::Connection Connected(int networkTimeout) {
    dac::Connection connection = Unconnected("127.0.0.1", relay_.Port(), networkTimeout);
    connection.Connect();
    return connection;
  }
  std::string Endpoint() const { return "127.0.0.1:" + std::to_string(relay_.Port()); }

  testsupport::TcpRelay relay_;
};

TEST(MysqlNetworkLimit, APortThatAcceptsButNeverAnswersFailsTheLogonNamingHostAndPort) {
  const int port = localsockets::FreePortRun(1);
  const localsockets::PortHolder silent(port);
  dac::Connection connection = Unconnected("127.0.0.1", port, 1);
  try {
    connection.Connect();
    ADD_FAILURE() << "the logon succeeded";
  } catch (const rtl::EConnectionLost& e) {
    EXPECT_THAT(e.Message(), HasSubstr("The MySQL server at 127.0.0.1:" + std::to_string(port) +
                                       " stopped answering: nothing came for 1 seconds while logging on."));
  }
}

TEST_F(StallingServer, AStatementWhoseServerStopsAnsweringFailsAsALostConnection) {
  dac::Connection connection = Connected(1);
  relay_.SwallowAfter(0);
  try {
    connection.ExecSQL("do 1");
    ADD_FAILURE() << "the statement succeeded";
  } catch (const rtl::EConnectionLost& e) {
    EXPECT_THAT(e.Message(), HasSubstr("The MySQL server at " + Endpoint() +
                                       " stopped answering: nothing came for 1 seconds (NetworkTimeout in conf.ini)."));
  }
}

// Without the limit (0 waits for ever) only the stop can end the wait.
TEST_F(StallingServer, AStopGivesAStalledWaitUpByClosingTheConnection) {
  dac::Connection connection = Connected(0);
  int waits = 0;
  connection.SetWaitHook([&] { ++waits; });
  connection.SetStopWaiting([] { return true; });
  relay_.SwallowAfter(0);
  try {
    connection.ExecSQL("do 1");
    ADD_FAILURE() << "the statement succeeded";
  } catch (const rtl::EConnectionLost& e) {
    EXPECT_THAT(e.Message(),
                HasSubstr("The wait for the MySQL server at " + Endpoint() + " was given up on a stop"));
  }
  EXPECT_GT(waits, 0) << "the wait hook did not run while the statement waited";
}

// Destroying a result left unread waits for nothing: the connection's next statement stops the
// result's statement from a second connection and reads its rest, both within the limit on a
// stalled server, and the connection is then lost.
TEST_F(StallingServer, AResultLeftUnreadOnAStalledServerIsDestroyedWithinTheLimit) {
  dac::Connection connection = Connected(1);
  {
    dac::Query rows(connection);
    rows.SetSQL("select a.column_name from information_schema.columns a, information_schema.columns b");
    rows.Open();
    relay_.SwallowAfter(0);
  }
  EXPECT_THROW(connection.ExecSQL("do 1"), rtl::EConnectionLost);
}

// No destructor opens a connection: a result left before its end, by its query or by its
// connection, is dropped without reaching the server; the connection that stops its statement
// is opened by the next statement, which then runs as usual.
TEST_F(StallingServer, AResultDestroyedBeforeItsEndOpensNoConnection) {
  for (const bool withTheConnection : {false, true}) {
    SCOPED_TRACE(withTheConnection ? "destroyed with its connection" : "destroyed with its query");
    dac::Connection connection = Connected(5);
    auto rows = std::make_unique<dac::Query>(connection);
    rows->SetSQL("select collation_name from information_schema.collations");
    rows->Open();
    ASSERT_FALSE(rows->Eof());
    const int accepted = relay_.Accepted();
    if (withTheConnection) connection.Disconnect();
    rows.reset();
    EXPECT_EQ(relay_.Accepted(), accepted);
    if (withTheConnection) continue;
    dac::Query next(connection);
    next.SetSQL("select 7");
    next.Open();
    EXPECT_EQ(next.AsString(0), "7");
  }
}

// The reply of an array sent is left to the connection's next use when its query is destroyed,
// and to the server when the connection closes: on a stalled server neither waits for anything
// (the wait hook, run while any wait lasts, never runs). The next statement meets the stall
// within the limit and says so, and nothing of the array, lost on the way, is stored.
TEST(MysqlNetworkLimit, AQueryDestroyedWithPartsSentAheadWaitsForNothing) {
  const testsupport::MysqlSchema schema;
  dac::Connection owner = schema.Connect();
  owner.ExecSQL("create table a (k int primary key, v text)");
  for (const bool withTheConnection : {false, true}) {
    SCOPED_TRACE(withTheConnection ? "destroyed with its connection" : "destroyed with its query");
    testsupport::TcpRelay relay(testsupport::MysqlUser().host, testsupport::MysqlUser().port);
    dac::Connection connection = Unconnected("127.0.0.1", relay.Port(), 5);
    connection.SetDatabase(schema.Name());
    connection.Connect();
    auto insert = std::make_unique<dac::Query>(connection);
    insert->SetSQL("insert into a (k, v) values (:k, :v)");
    insert->SetArraySize(1000);
    for (std::size_t i = 0; i < 600; ++i) {
      insert->ParamByName("k").SetInt64(static_cast<std::int64_t>(i), i);
      insert->ParamByName("v").SetString(std::string(i % 300, 'x'), i);
    }
    // Sent once through, so that the statement is made; its rows are taken away again.
    insert->SendArray(600);
    insert->ReceiveArray();
    owner.ExecSQL("delete from a");
    relay.SwallowAfter(0);
    insert->SendArray(600);
    int waits = 0;
    connection.SetWaitHook([&] { ++waits; });
    if (withTheConnection) connection.Disconnect();
    insert.reset();
    EXPECT_EQ(waits, 0) << "the parts sent ahead were waited for";
    if (!withTheConnection) {
      try {
        connection.ExecSQL("do 1");
        ADD_FAILURE() << "the statement succeeded";
      } catch (const rtl::EConnectionLost& e) {
        EXPECT_THAT(e.Message(),
                    HasSubstr("The MySQL server at 127.0.0.1:" + std::to_string(relay.Port()) + " stopped answering"));
      }
      EXPECT_GT(waits, 0) << "the next statement did not wait for the stalled server";
    }
    dac::Query count(owner);
    count.SetSQL("select count(*) from a");
    count.Open();
    EXPECT_EQ(count.AsString(0), "0");
  }
}

} // namespace
