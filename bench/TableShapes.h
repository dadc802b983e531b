#pragma once

// The shapes of rows the whole-program benchmark copies: each says how its SQLite table is made,
// which MySQL table takes its rows, and how the sqlite3 shell exports it as CSV and the mariadb
// client loads that file, binary columns as hexadecimal text.

#include "BenchSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct ShapeColumn {
  std::string name, sqliteType, mysqlType;
  /// Exported with hex() and loaded through unhex().
  bool binary = false;
};

struct TableShape {
  std::vector<ShapeColumn> columns;
  BindRow bind;
  /// Rows bound per array execution while the SQLite table is filled: few for big values.
  std::size_t arraySize = 1000;
};

/// The narrow mix: the mix's integer key, decimal, short text and date-time, a note of 10 to 49
/// characters, an integer, a floating-point number and a date; with binaryBytes above 0 a
/// ninth column of that many bytes, every byte value among its rows.
TableShape NarrowShape(std::size_t binaryBytes = 0);
/// columns columns, integers, decimals and short texts in turn.
TableShape WideShape(int columns);
/// An integer key and one binary large object of bytes bytes per row.
TableShape BlobShape(std::size_t bytes);

/// Creates table in the SQLite database with rows first to first + count - 1 of shape.
void CreateSqliteTable(dac::Connection& sqlite, const TableShape& shape, const std::string& table, std::int64_t first,
                       std::int64_t count);
std::string CreateMysqlTableSql(const TableShape& shape, const std::string& table);
/// sqlite3 shell lines (CSV mode) writing the rows of table into the file at path.
std::string ExportLines(const TableShape& shape, const std::string& table, const std::string& path);
/// The LOAD DATA LOCAL INFILE statement for such a file into table.
std::string LoadDataSql(const TableShape& shape, const std::string& path, const std::string& table);

} // namespace bench
