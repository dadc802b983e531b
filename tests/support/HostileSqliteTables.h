#pragma once

#include "platform/dac/Connection.h"
#include "support/MysqlSchema.h"

#include <map>
#include <string>
#include <vector>

namespace testsupport {

/// Index name to its columns joined by "|", in index order.
using Indexes = std::map<std::string, std::string>;

/// A SQLite table with a hostile name, what it holds, and what its copy in MySQL must look like.
struct HostileTable {
  std::string name;
  /// The column list of its create statement.
  std::string columns;
  std::vector<std::string> columnNames;
  /// Index and insert statements run after the create statement.
  std::vector<std::string> statements;
  /// The indexes its MySQL copy has at the end.
  Indexes indexes;
  /// The name its MySQL copy gets.
  std::string destName;
};

/// Names with every quote and bracket kind, separators and non-ASCII; columns named "a=b", "[c]"
/// and "`d`" with quoted defaults; composite and unique indexes; TEXT keys; an AUTOINCREMENT
/// table holding keys 0 and -3; 4-byte UTF-8 and binary values with NULs.
std::vector<HostileTable> HostileTables();

/// name as one SQLite identifier between double quotes.
std::string SqliteName(const std::string& name);

/// Creates and fills the tables on the SQLite connection.
void CreateHostileTables(dac::Connection& sqlite, const std::vector<HostileTable>& tables);
/// The table's rows on SQLite, each its values' hex joined by "|" ("NULL" for NULL), sorted.
std::vector<std::string> SqliteRows(dac::Connection& sqlite, const HostileTable& table);
/// The rows of the table's MySQL copy, in the form of SqliteRows.
std::vector<std::string> MysqlRows(dac::Connection& mysql, const HostileTable& table);
/// The indexes of a MySQL table.
Indexes MysqlIndexes(dac::Connection& mysql, const std::string& schema, const std::string& table);
/// The names of the schema's tables, sorted.
std::vector<std::string> MysqlTables(dac::Connection& mysql, const std::string& schema);

} // namespace testsupport
