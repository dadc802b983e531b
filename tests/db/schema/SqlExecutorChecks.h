#pragma once

#include "platform/dac/Connection.h"

#include <string>

/// Checks of the SQL executor that run the same on every engine.
namespace executorchecks {

/// A script of three inserts whose second names a missing table: the first row stays, the third
/// is never written, and Execute raises exactly the engine's message for the missing table.
void CheckScriptStopsAtFirstError(dac::Connection& connection, const std::string& quotedTable,
                                  const std::string& missingTableMessage);

} // namespace executorchecks
