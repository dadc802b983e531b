#pragma once

#include "platform/dac/Connection.h"
#include "support/TempDir.h"

#include <string>

namespace dbtest {

/// A connected SQLite connection on a new database file of that name in dir.
dac::Connection ConnectSqliteFile(const testsupport::TempDir& dir, const std::string& name);

} // namespace dbtest
