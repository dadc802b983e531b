#pragma once

#include "support/TestServices.h"

#include <string>
#include <vector>

namespace uitest {

/// An account of the test's own on the private MariaDB that sees exactly the given number of
/// schemas of its own, its password starting and ending with a blank. Made with the administrative
/// account and dropped again, schemas included, at the end.
class MysqlAccount {
public:
  explicit MysqlAccount(int schemaCount);
  ~MysqlAccount();
  MysqlAccount(const MysqlAccount&) = delete;
  MysqlAccount& operator=(const MysqlAccount&) = delete;

  const testsupport::MysqlServer& Server() const { return server_; }
  const std::vector<std::string>& Schemas() const { return schemas_; }

private:
  void Admin(const std::string& sql) const;

  testsupport::MysqlServer server_;
  std::vector<std::string> schemas_;
};

} // namespace uitest
