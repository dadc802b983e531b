#pragma once

#include <string>

namespace dac {
class Connection;
} // namespace dac

/// The session's sql_mode.
std::string SessionSqlMode(dac::Connection& connection);
/// Sets the session's sql_mode in one round trip; the mode goes as a literal escaped the way the
/// session reads literals now, since a mode such as NO_BACKSLASH_ESCAPES changes that.
void SetSessionSqlMode(dac::Connection& connection, const std::string& mode);
/// The mode with STRICT_ALL_TABLES added, so a value that does not fit fails instead of being
/// cut, and NO_AUTO_VALUE_ON_ZERO, so a copied auto-increment key 0 stays 0; whatever else the
/// session asked for stays in force.
std::string WithWriterModes(const std::string& mode);
