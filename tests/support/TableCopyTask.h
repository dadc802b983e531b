#pragma once

#include <string>

class TConvertSession;
class TTableDestOptions;

namespace testsupport {

/// Sets a table-to-table session to copy the source table into the destination table with the
/// load type, every source field mapped to its namesake. Returns the destination options for
/// further settings (an update key, say).
TTableDestOptions& SetTableCopy(TConvertSession& session, const std::string& source, const std::string& dest,
                                const std::string& loadType = "Append");

} // namespace testsupport
