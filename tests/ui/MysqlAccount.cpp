#include "MysqlAccount.h"

#include "platform/dac/Connection.h"

#include <iostream>
#include <random>

namespace uitest {
namespace {

std::string RandomSuffix() {
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device device;
  std::mt19937_64 generator(device());
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
  std::string suffix;
  for (int i = 0; i < 10; ++i) suffix += kAlphabet[pick(generator)];
  return suffix;
}

} // namespace

MysqlAccount::MysqlAccount(int schemaCount) : server_(testsupport::MysqlAdmin()) {
  const std::string suffix = RandomSuffix();
  server_.user = "lu_" + suffix;
  server_.password = " Pw " + suffix + " ";
  Admin("CREATE USER '" + server_.user + "'@'%' IDENTIFIED BY '" + server_.password + "'");
  for (int i = 0; i < schemaCount; ++i) {
    schemas_.push_back("lu_" + suffix + "_" + std::string(1, static_cast<char>('a' + i)));
    Admin("CREATE DATABASE `" + schemas_.back() + "`");
    Admin("GRANT ALL PRIVILEGES ON `" + schemas_.back() + "`.* TO '" + server_.user + "'@'%'");
  }
}

MysqlAccount::~MysqlAccount() {
  try {
    for (const std::string& schema : schemas_) Admin("DROP DATABASE IF EXISTS `" + schema + "`");
    Admin("DROP USER IF EXISTS '" + server_.user + "'@'%'");
  } catch (const std::exception& e) {
    std::cerr << "could not drop the test account " << server_.user << ": " << e.what() << "\n";
  }
}

void MysqlAccount::Admin(const std::string& sql) const {
  const auto admin = testsupport::MysqlAdmin();
  dac::Connection connection("MySQL");
  connection.SetServer(admin.host);
  connection.SetPort(admin.port);
  connection.SetUsername(admin.user);
  connection.SetPassword(admin.password);
  connection.Connect();
  connection.ExecSQL(sql);
}

} // namespace uitest
