#pragma once

#include "support/TestServices.h"

#include <filesystem>
#include <string>

namespace testsupport {

/// A MariaDB server of the test's own, started by scripts/test-services.sh in a state folder of
/// its own, for tests that stop or restart their server: the shared server, which other tests use
/// at the same time, stays untouched. Destruction stops it and removes its data.
class PrivateMariadb {
public:
  PrivateMariadb();
  ~PrivateMariadb();
  PrivateMariadb(const PrivateMariadb&) = delete;
  PrivateMariadb& operator=(const PrivateMariadb&) = delete;

  const MysqlServer& User() const { return user_; }
  const MysqlServer& Admin() const { return admin_; }
  /// Shuts the server down cleanly; its data stays.
  void Stop();
  /// Starts it again on the same port with the same data.
  void Resume();

private:
  void Run(const std::string& command) const;

  std::filesystem::path state_;
  MysqlServer user_;
  MysqlServer admin_;
};

} // namespace testsupport
