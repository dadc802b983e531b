#pragma once

#include "platform/dac/Query.h"

#include <optional>
#include <string>

namespace dac {
class Connection;
} // namespace dac

/// Tells whether a DB2 server is of version 6, whose driver cannot count a query's records.
/// The version is read once per counter.
class TDB2RecordCounter {
public:
  void SetConnection(dac::Connection& connection);
  bool IsVersion6();

private:
  /// The server's version text, "" when the catalogue holds none.
  std::string ReadVersion();

  dac::Query FQuery;
  std::optional<std::string> FVersion;
};
