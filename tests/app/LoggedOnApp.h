#pragma once

#include "support/MysqlSchema.h"

#include <string>

namespace apptest {

/// The application object logged on, as the logon dialog leaves it, to a SQLite file (created
/// when missing) and to a schema of the private MariaDB; both sides logged off again at the end.
class LoggedOnApp {
public:
  LoggedOnApp(const std::string& sqliteFile, const testsupport::MysqlSchema& schema);
  ~LoggedOnApp();
  LoggedOnApp(const LoggedOnApp&) = delete;
  LoggedOnApp& operator=(const LoggedOnApp&) = delete;
};

} // namespace apptest
