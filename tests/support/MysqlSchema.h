#pragma once

#include "platform/dac/Connection.h"
#include "support/TestServices.h"

#include <string>

namespace testsupport {

/// A connection of that account, connected, without a current database.
dac::Connection ConnectAs(const MysqlServer& server);
/// A connection of that account to the server, not yet connected.
dac::Connection NewMysqlConnection(const MysqlServer& server, const std::string& database = {});
/// Lower-case letters and digits at random, for names of the test's own.
std::string RandomSuffix();
/// name as one MySQL identifier between backquotes.
std::string MysqlName(const std::string& name);

/// What follows a schema name's random part to break whatever pastes the name into a statement
/// or takes it for more than one text: every quote character, brackets, ";", "&" and markup.
/// MariaDB refuses 4-byte characters in names, so there is none.
inline const std::string kHostileSchemaTail = " q'\"`[x]&;<b>";

/// A schema of its own on the private MariaDB for one test: "lt_" and a random suffix,
/// created by the low-privilege user (who owns exactly the "lt_" schemas) and dropped again
/// in the destructor, so tests run in parallel without meeting.
class MysqlSchema {
public:
  /// On the shared server, or on the server of the given low-privilege user.
  MysqlSchema();
  explicit MysqlSchema(MysqlServer user);
  /// Named "lt_", the random suffix and then tail, which may hold any character MariaDB takes
  /// in a name (kHostileSchemaTail).
  MysqlSchema(MysqlServer user, const std::string& tail);
  ~MysqlSchema();
  MysqlSchema(const MysqlSchema&) = delete;
  MysqlSchema& operator=(const MysqlSchema&) = delete;

  const std::string& Name() const { return name_; }
  /// A connection of the low-privilege user, not yet connected, with this schema as database.
  dac::Connection NewConnection() const;
  /// A connected connection on this schema.
  dac::Connection Connect() const;

private:
  MysqlServer server_;
  std::string name_;
  dac::Connection owner_;
};

/// An account of its own on the shared server that may hold at most connections connections at
/// once, with every privilege on schema when one is named; dropped again in the destructor.
class MysqlLimitedUser {
public:
  MysqlLimitedUser(int connections, const std::string& schema);
  ~MysqlLimitedUser();
  MysqlLimitedUser(const MysqlLimitedUser&) = delete;
  MysqlLimitedUser& operator=(const MysqlLimitedUser&) = delete;

  const MysqlServer& Server() const { return server_; }

private:
  MysqlServer server_;
};

} // namespace testsupport
