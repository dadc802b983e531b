#include "support/MysqlSchema.h"

#include "support/TestServices.h"

#include <iostream>
#include <random>

namespace testsupport {

std::string RandomSuffix() {
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device device;
  std::mt19937_64 generator(device());
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
  std::string suffix;
  for (int i = 0; i < 12; ++i) suffix += kAlphabet[pick(generator)];
  return suffix;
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

MysqlSchema::MysqlSchema() : name_("lt_" + RandomSuffix()), owner_(NewConnection()) {
  owner_.SetDatabase({});
  owner_.Connect();
  owner_.ExecSQL("CREATE DATABASE `" + name_ + "` CHARACTER SET utf8mb4");
}

MysqlSchema::~MysqlSchema() {
  try {
    owner_.ExecSQL("DROP DATABASE IF EXISTS `" + name_ + "`");
  } catch (const std::exception& e) {
    std::cerr << "could not drop the test schema " << name_ << ": " << e.what() << "\n";
  }
}

dac::Connection MysqlSchema::NewConnection() const { return NewMysqlConnection(MysqlUser(), name_); }

dac::Connection MysqlSchema::Connect() const {
  auto connection = NewConnection();
  connection.Connect();
  return connection;
}

} // namespace testsupport
