/*
 * Controls server sessions through a separate admin connection. It finds a connection's session
 * id, waits by polling information_schema.processlist until that session runs a given statement or
 * sits idle, and kills it. Every wait polls each 20 ms for at most 1500 rounds, about 30 seconds.
 */
#include "support/MysqlKiller.h"

#include "platform/dac/Query.h"
#include "support/MysqlSchema.h"

#include <chrono>
#include <thread>

namespace testsupport {
namespace {

constexpr auto kWaitStep = std::chrono::milliseconds(20);
constexpr int kWaitSteps = 1500;

/// Runs the query, which counts processes, until it counts one; false after the bound.
bool WaitUntilCounted(dac::Query& query) {
  // Each round reopens the query to get a fresh count; any count other than "0" ends the wait.
  for (int step = 0; step < kWaitSteps; ++step) {
    query.Open();
    const bool counted = query.AsString(0) != "0";
    query.Close();
    if (counted) return true;
    std::this_thread::sleep_for(kWaitStep);
  }
  return false;
}

} // namespace

MysqlKiller::MysqlKiller() : MysqlKiller(MysqlAdmin()) {}

MysqlKiller::MysqlKiller(const MysqlServer& admin) : admin_(ConnectAs(admin)) {}

// Asks the given connection, not the admin one, for its own session id.
std::int64_t MysqlKiller::IdOf(dac::Connection& connection) {
  dac::Query query(connection);
  query.SetSQL("select connection_id()");
  query.Open();
  return std::stoll(query.AsString(0));
}

// Returns the sessions with ids from connectionId upward that use database, in ascending order.
std::vector<std::int64_t> MysqlKiller::SessionsFrom(std::int64_t connectionId, const std::string& database) {
  dac::Query query(admin_);
  query.SetSQL("select id from information_schema.processlist where id >= :id and db = :db order by id");
  query.ParamByName("id").SetInt64(connectionId);
  query.ParamByName("db").SetString(database);
  query.Open();
  std::vector<std::int64_t> sessions;
  for (; !query.Eof(); query.Next()) sessions.push_back(std::stoll(query.AsString(0)));
  return sessions;
}

void MysqlKiller::Kill(std::int64_t connectionId) {
  // KILL can return before the session is gone, so the count is polled down to zero; past the
  // bound this returns without reporting.
  admin_.ExecSQL("KILL CONNECTION " + std::to_string(connectionId));
  // The session is gone, and its socket closed, once the server lists it no more.
  dac::Query query(admin_);
  query.SetSQL("select count(*) from information_schema.processlist where id = :id");
  query.ParamByName("id").SetInt64(connectionId);
  for (int step = 0; step < kWaitSteps; ++step) {
    query.Open();
    const bool gone = query.AsString(0) == "0";
    query.Close();
    if (gone) return;
    std::this_thread::sleep_for(kWaitStep);
  }
}

bool MysqlKiller::WaitUntilRunning(std::int64_t connectionId, const std::string& statementPart,
                                   const std::string& statePart) {
  dac::Query query(admin_);
  // Only sessions running a statement count. statementPart and statePart are matched as substrings
  // with LIKE, so % or _ in them act as wildcards.
  query.SetSQL("select count(*) from information_schema.processlist where id = :id and command in ('Query', "
               "'Execute', 'Bulk_execute') and info like :part and state like :state");
  query.ParamByName("id").SetInt64(connectionId);
  query.ParamByName("part").SetString("%" + statementPart + "%");
  query.ParamByName("state").SetString("%" + statePart + "%");
  return WaitUntilCounted(query);
}

std::thread MysqlKiller::KillWhenRunning(bool kills, std::int64_t connectionId, const std::string& statementPart,
                                         const std::string& statePart) {
  // When kills is false this returns a default, non-joinable thread. Otherwise the caller must
  // join it and keep this object alive until then, since the lambda uses this.
  if (!kills) return {};
  return std::thread([this, connectionId, statementPart, statePart] {
    if (WaitUntilRunning(connectionId, statementPart, statePart)) Kill(connectionId);
  });
}

bool MysqlKiller::WaitUntilIdle(std::int64_t connectionId) {
  dac::Query query(admin_);
  // 'Sleep' is the command of a session waiting for its next statement.
  query.SetSQL("select count(*) from information_schema.processlist where id = :id and command = 'Sleep'");
  query.ParamByName("id").SetInt64(connectionId);
  return WaitUntilCounted(query);
}

} // namespace testsupport
