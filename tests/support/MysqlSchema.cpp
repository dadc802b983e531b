/*
 * Gives each test its own MariaDB schema or account under random names and removes it again on
 * destruction. MysqlSchema creates its database through an owner connection opened without a
 * current database, and hands out further connections bound to that database. It drops the
 * database through the same owner connection, reconnecting once if the server was restarted.
 * MysqlLimitedUser creates an account with a connection cap, and later drops it, each time through
 * a short-lived admin connection.
 */
#include "support/MysqlSchema.h"

#include "platform/rtl/Exception.h"
#include "support/TestServices.h"

#include <iostream>
#include <random>

namespace testsupport {

std::string RandomSuffix() {
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device device;
  std::mt19937_64 generator(device());
  // The alphabet holds 36 characters plus the terminating NUL, so sizeof is 37 and 37 - 2 = 35 is
  // the last valid index.
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
  std::string suffix;
  for (int i = 0; i < 12; ++i) suffix += kAlphabet[pick(generator)];
  return suffix;
}

std::string MysqlName(const std::string& name) {
  std::string quoted = "`";
  // Each backquote is doubled so the name stays one identifier: a`b becomes `a``b`.
  for (char c : name) quoted += c == '`' ? std::string("``") : std::string(1, c);
  return quoted + "`";
}

dac::Connection NewMysqlConnection(const MysqlServer& server, const std::string& database) {
  dac::Connection connection("MySQL");
  connection.SetServer(server.host);
  connection.SetPort(server.port);
  connection.SetUsername(server.user);
  connection.SetPassword(server.password);
  connection.SetDatabase(database);
  return connection;
}

dac::Connection ConnectAs(const MysqlServer& server) {
  auto connection = NewMysqlConnection(server);
  connection.Connect();
  return connection;
}

MysqlSchema::MysqlSchema() : MysqlSchema(MysqlUser()) {}

MysqlSchema::MysqlSchema(MysqlServer user) : MysqlSchema(std::move(user), {}) {}

MysqlSchema::MysqlSchema(MysqlServer user, const std::string& tail)
    : server_(std::move(user)), name_("lt_" + RandomSuffix() + tail), owner_(NewConnection()) {
  // owner_ was built after server_ and name_ by declaration order, as NewConnection needs; the
  // schema does not exist yet, so the owner connects without a current database.
  owner_.SetDatabase({});
  owner_.Connect();
  owner_.ExecSQL("CREATE DATABASE " + MysqlName(name_) + " CHARACTER SET utf8mb4");
}

MysqlSchema::~MysqlSchema() {
  const std::string drop = "DROP DATABASE IF EXISTS " + MysqlName(name_);
  try {
    try {
      owner_.ExecSQL(drop);
    } catch (const rtl::EConnectionLost&) {
      // The test restarted its server: the schema is dropped on a new connection.
      owner_.Disconnect();
      owner_.Connect();
      owner_.ExecSQL(drop);
    }
  } catch (const std::exception& e) {
    // A destructor must not throw, so a failure that remains is only printed.
    std::cerr << "could not drop the test schema " << name_ << ": " << e.what() << "\n";
  }
}

dac::Connection MysqlSchema::NewConnection() const { return NewMysqlConnection(server_, name_); }

dac::Connection MysqlSchema::Connect() const {
  auto connection = NewConnection();
  connection.Connect();
  return connection;
}

namespace {

void AsAdmin(const std::string& sql) { ConnectAs(MysqlAdmin()).ExecSQL(sql); }

} // namespace

MysqlLimitedUser::MysqlLimitedUser(int connections, const std::string& schema) : server_(MysqlAdmin()) {
  // Host and port stay those of the admin account; only the name and password are new.
  server_.user = "lc_" + RandomSuffix();
  server_.password = "pw " + RandomSuffix();
  AsAdmin("CREATE USER '" + server_.user + "'@'%' IDENTIFIED BY '" + server_.password + "' WITH MAX_USER_CONNECTIONS " +
          std::to_string(connections));
  if (!schema.empty()) AsAdmin("GRANT ALL PRIVILEGES ON " + MysqlName(schema) + ".* TO '" + server_.user + "'@'%'");
}

MysqlLimitedUser::~MysqlLimitedUser() {
  try {
    AsAdmin("DROP USER '" + server_.user + "'@'%'");
  } catch (const std::exception& e) {
    std::cerr << "could not drop the test user " << server_.user << ": " << e.what() << "\n";
  }
}

} // namespace testsupport
