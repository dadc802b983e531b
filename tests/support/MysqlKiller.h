#pragma once

#include "platform/dac/Connection.h"
#include "support/TestServices.h"

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

/// An administrator session that ends other sessions the way a DBA or a failing network would:
/// KILL CONNECTION. It kills only the connections it is given, so tests that use it on the shared
/// server disturb nothing else.
class MysqlKiller {
public:
  /// An administrator session on the shared server, or on the given one.
  MysqlKiller();
  explicit MysqlKiller(const MysqlServer& admin);

  /// The server's id of an open connection (CONNECTION_ID()).
  static std::int64_t IdOf(dac::Connection& connection);
  /// The sessions on database opened no earlier than the given one, oldest first: with a writer's
  /// connection, that one and the connections the writer opened beside it.
  std::vector<std::int64_t> SessionsFrom(std::int64_t connectionId, const std::string& database);
  /// Kills the connection and waits (some seconds at most) until the server has let it go.
  void Kill(std::int64_t connectionId);
  /// Waits until the connection runs (not prepares) a statement whose text contains the given
  /// part, in a state that names the given part (what it waits for); false after a bound of some
  /// seconds without it.
  bool WaitUntilRunning(std::int64_t connectionId, const std::string& statementPart, const std::string& statePart);
  /// Waits until the connection runs no statement; false after the same bound without that.
  bool WaitUntilIdle(std::int64_t connectionId);
  /// Where kills holds, a thread that kills the connection once it runs such a statement
  /// (WaitUntilRunning); else none. The caller joins it.
  std::thread KillWhenRunning(bool kills, std::int64_t connectionId, const std::string& statementPart,
                              const std::string& statePart);

private:
  dac::Connection admin_;
};

} // namespace testsupport
