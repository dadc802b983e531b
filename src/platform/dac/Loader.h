#pragma once

#include <string>

namespace dac {

class Connection;
class MemTable;

/// Appends the posted records of an in-memory table to a database table, in order, as one
/// unit that succeeds or fails as a whole. MySQL loads through LOAD DATA LOCAL INFILE fed from
/// memory and refuses a load the server reports warnings for (it would otherwise store
/// altered values or skip rows); SQLite inserts with one prepared statement.
class Loader {
public:
  explicit Loader(Connection& connection) : connection_(&connection) {}

  /// The table as the dialect quotes and qualifies it; field names are quoted here.
  void SetTableName(std::string name) { tableName_ = std::move(name); }
  const std::string& TableName() const { return tableName_; }

  void LoadFromDataSet(const MemTable& table);

private:
  Connection* connection_;
  std::string tableName_;
};

} // namespace dac
