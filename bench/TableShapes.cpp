/*
 * Builds TableShape values, each a column list with SQLite and MySQL types plus a bind function
 * that sets row n's parameters by column position, so the column order must match the indices bind
 * uses. Every SQL builder walks that list through Joined with a per-column formatter, so the
 * CREATE statements, the INSERT, the sqlite3 export and the LOAD DATA column list name the columns
 * in one order. Binary columns leave SQLite as hexadecimal text and enter MySQL through user
 * variables decoded by unhex.
 */
#include "TableShapes.h"

#include "platform/rtl/Encoding.h"

#include <cstdio>
#include <functional>
#include <memory>

namespace bench {
namespace {

constexpr std::size_t kShortNoteBase = 10;
constexpr std::int64_t kShortNoteLengths = 40;

/// part of each column, joined by commas.
std::string Joined(const TableShape& shape, const std::function<std::string(const ShapeColumn&)>& part) {
  std::string text;
  // Commas go only between items: Parameter over id and amount yields ":id, :amount".
  for (const ShapeColumn& column : shape.columns) text += (text.empty() ? "" : ", ") + part(column);
  return text;
}

std::string Name(const ShapeColumn& column) { return column.name; }
std::string Parameter(const ShapeColumn& column) { return ":" + column.name; }
std::string SqliteDefinition(const ShapeColumn& column) { return column.name + " " + column.sqliteType; }
std::string MysqlDefinition(const ShapeColumn& column) { return column.name + " " + column.mysqlType; }
std::string Exported(const ShapeColumn& column) { return column.binary ? "hex(" + column.name + ")" : column.name; }
std::string Loaded(const ShapeColumn& column) { return column.binary ? "@" + column.name : column.name; }

/// bytes bytes that differ from row to row and hold every byte value, quotes, tabs, line breaks
/// and zero among them.
std::string RowBytes(std::int64_t n, std::size_t bytes) {
  std::string data(bytes, '\0');
  // Byte i of row n is (n * 131 + i * 29) & 0xFF; since 29 is odd, any 256 consecutive positions
  // hit all 256 values. Row 1 starts 131, 160, 189.
  for (std::size_t i = 0; i < bytes; ++i) data[i] = static_cast<char>((n * 131 + static_cast<std::int64_t>(i) * 29) & 0xFF);
  return data;
}

std::string Printed(const char* format, long long a, long long b) {
  char buffer[32];
  // snprintf cuts output at 31 characters; every format takes two values, and the wide column
  // names pass 0 as an unused second.
  std::snprintf(buffer, sizeof buffer, format, a, b);
  return buffer;
}

} // namespace

TableShape NarrowShape(std::size_t binaryBytes) {
  TableShape shape;
  shape.columns = {{"id", "integer primary key", "bigint primary key"},
                   {"amount", "numeric", "decimal(18,4)"},
                   {"name", "varchar(100)", "varchar(100)"},
                   {"created", "datetime", "datetime"},
                   {"note", "varchar(100)", "varchar(100)"},
                   {"quantity", "integer", "int"},
                   {"ratio", "real", "double"},
                   {"day", "date", "date"}};
  if (binaryBytes > 0)
    shape.columns.push_back({"bin", "blob", "varbinary(" + std::to_string(binaryBytes) + ")", true});
  shape.bind = [binaryBytes](dac::Params& params, std::int64_t n, std::size_t k) {
    const Row row = MakeRow(n);
    params[0].SetInt64(row.id, k);
    params[1].SetString(row.amount, k);
    params[2].SetString(row.name, k);
    params[3].SetString(row.created, k);
    const std::string_view note = Note(row);
    // A shorter prefix of 10 + n % 40 characters: n = 12345 asks for 35 of its 395-character note,
    // with quantity 345, ratio 3086.25 and day "2023-10-26".
    params[4].SetString(note.substr(0, rtl::Utf8PrefixBytes(note, kShortNoteBase + static_cast<std::size_t>(n % kShortNoteLengths))), k);
    params[5].SetInt64(n % 1000, k);
    params[6].SetFloat(static_cast<double>(n) * 0.25, k);
    params[7].SetString(Printed("2023-%02lld-%02lld", n % 12 + 1, n % 28 + 1), k);
    // Index 8 exists only when the binary column was pushed above, under the same condition.
    if (binaryBytes > 0) params[8].SetBlob(RowBytes(n, binaryBytes), k);
  };
  return shape;
}

TableShape WideShape(int columns) {
  static const char* const kSqliteTypes[] = {"integer", "numeric", "varchar(12)"};
  static const char* const kMysqlTypes[] = {"bigint", "decimal(18,4)", "varchar(12)"};
  TableShape shape;
  for (int c = 0; c < columns; ++c)
    shape.columns.push_back({Printed("c%03lld", c + 1, 0), kSqliteTypes[c % 3], kMysqlTypes[c % 3]});
  shape.bind = [columns](dac::Params& params, std::int64_t n, std::size_t k) {
    for (int c = 0; c < columns; ++c) {
      // For n = 2, columns c001 to c003 get 62, "63.63" and "v64".
      const long long value = n * 31 + c;
      if (c % 3 == 0) params[c].SetInt64(value, k);
      else if (c % 3 == 1) params[c].SetString(Printed("%lld.%02lld", value % 100000, value % 100), k);
      else params[c].SetString("v" + std::to_string(value % 10000000), k);
    }
  };
  return shape;
}

TableShape BlobShape(std::size_t bytes) {
  TableShape shape;
  shape.columns = {{"id", "integer primary key", "bigint primary key"}, {"data", "blob", "longblob", true}};
  // Built once and shared by every copy of the bind function, so each row binds the same bytes and
  // only the id changes.
  const auto data = std::make_shared<const std::string>(RowBytes(1, bytes));
  shape.bind = [data](dac::Params& params, std::int64_t n, std::size_t k) {
    params[0].SetInt64(n, k);
    params[1].SetBlob(*data, k);
  };
  // One row per array execution, so only one large value is bound at a time.
  shape.arraySize = 1;
  return shape;
}

void CreateSqliteTable(dac::Connection& sqlite, const TableShape& shape, const std::string& table, std::int64_t first,
                       std::int64_t count) {
  sqlite.ExecSQL("create table " + table + " (" + Joined(shape, SqliteDefinition) + ")");
  FillTable(sqlite, "insert into " + table + " (" + Joined(shape, Name) + ") values (" + Joined(shape, Parameter) + ")",
            first, count, shape.bind, shape.arraySize);
}

std::string CreateMysqlTableSql(const TableShape& shape, const std::string& table) {
  return "create table " + table + " (" + Joined(shape, MysqlDefinition) + ") character set utf8mb4 engine=InnoDB";
}

std::string ExportLines(const TableShape& shape, const std::string& table, const std::string& path) {
  return ".once '" + path + "'\nselect " + Joined(shape, Exported) + " from " + table + ";\n";
}

std::string LoadDataSql(const TableShape& shape, const std::string& path, const std::string& table) {
  std::string sets;
  for (const ShapeColumn& column : shape.columns)
    if (column.binary) sets += (sets.empty() ? " set " : ", ") + column.name + " = unhex(@" + column.name + ")";
  return "load data local infile '" + path + "' into table " + table +
         " character set utf8mb4 fields terminated by ',' optionally enclosed by '\"' escaped by '' (" +
         Joined(shape, Loaded) + ")" + sets + ";\n";
}

} // namespace bench
