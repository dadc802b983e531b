#pragma once

#include <string>

namespace dac {
class Connection;
}

/// One line naming a connection: user "@" server ":" port ":" database, each part only when
/// set (the port when above 0), without a trailing ":". A SQLite connection gives its file.
std::string GetConnectionText(const dac::Connection& connection);
