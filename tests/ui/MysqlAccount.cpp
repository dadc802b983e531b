#include "MysqlAccount.h"

#include "support/MysqlSchema.h"

#include <iostream>

namespace uitest {

MysqlAccount::MysqlAccount(int schemaCount) : server_(testsupport::MysqlAdmin()) {
  const std::string suffix = testsupport::RandomSuffix();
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
  dac::Connection connection = testsupport::NewMysqlConnection(testsupport::MysqlAdmin());
  connection.Connect();
  connection.ExecSQL(sql);
}

} // namespace uitest
