#pragma once

#include <memory>
#include <string>

namespace dac {
class Connection;
class Query;
} // namespace dac

/// Tells whether a DB2 server is of version 6, whose driver cannot count the records of a
/// statement. The DB2 dialect makes one per question.
class TDB2RecordCounter {
public:
  TDB2RecordCounter();
  ~TDB2RecordCounter();
  TDB2RecordCounter(const TDB2RecordCounter&) = delete;
  TDB2RecordCounter& operator=(const TDB2RecordCounter&) = delete;

  void SetConnection(dac::Connection& connection);
  /// Reads the server version once; true when it starts with "6".
  bool IsVersion6();

private:
  void ReadVersion();

  std::unique_ptr<dac::Query> FQuery;
  std::string FVersion;
  bool FVersionRead = false;
};
