#pragma once

#include <string>

namespace dac {
class Connection;
} // namespace dac

namespace dbtest {

/// Runs every statement the builder makes (insert, plain insert, update, upsert, delete,
/// truncate where the kind has it, and script literals) on a real connection of kind, over a
/// table whose name and columns are hostile, and checks the stored values byte for byte.
void CheckStatementsOnServer(dac::Connection& connection, const std::string& kind);

/// Writes a table of hostile values as a script of literal statements, runs the script and
/// checks that the same values come back.
void CheckScriptOfHostileValues(dac::Connection& connection, const std::string& kind);

} // namespace dbtest
