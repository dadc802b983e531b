#pragma once

#include <string>

namespace dac {
class Connection;
} // namespace dac

/// One-line description of a connection: "user@server:port:database", leaving out what is not
/// set (a port of 0 counts as not set); an SQLite connection gives its file name alone.
std::string GetConnectionText(const dac::Connection& connection);

/// Closes and reopens a "DBF" connection, whose scripts leave stale state; others stay as they are.
void ReopenDBFConnection(dac::Connection& connection);
