/*
 * Holds the type tables behind TDBFieldTypeMap, each an array of eight pair lists standing in the
 * order of kTypeMapKinds, which TypeMapKindIndex turns a kind name into. SourceTypeLists maps each
 * kind's type names to neutral names; DestTypeLists maps the neutral names to each kind's types;
 * DataSetTypeLists maps field type names to complete column texts. The two last are written as
 * rows with one cell per kind and split by FromTable; all three are built on their first call and
 * kept from then on.
 */
#include "db/schema/DBFieldTypeMapLists.h"

#include <cstddef>

namespace {

using Row = std::array<std::string_view, 9>;
using Lists = std::array<std::vector<TypePair>, 8>;

/// One list per kind from a table whose rows hold a key and then one text per kind ("" for none).
Lists FromTable(const std::vector<Row>& table) {
  // Cell 0 of a row is the key and cells 1 to 8 belong to the kinds in order; an empty cell gives
  // that kind no line for the key, so "varbytes" in DataSetTypeLists reaches only the MySQL list.
  // Each list keeps the rows' order.
  Lists lists;
  for (const auto& row : table) {
    for (std::size_t kind = 0; kind < lists.size(); ++kind) {
      // kind + 1 stays within a row: eight kinds, nine cells.
      if (!row[kind + 1].empty()) lists[kind].emplace_back(row[0], row[kind + 1]);
    }
  }
  return lists;
}

// The SQLite and DBF lists hold "float " and "decimal " with a trailing blank; look-ups compare
// names without their outer blanks, so those lines serve "float" and "decimal".
const std::vector<TypePair> SqliteSourceList = {
    {"integer", "bigint"},    {"int", "bigint"},      {"tinyint", "int"},      {"numeric", "numeric"},
    {"real", "real"},         {"float ", "float"},    {"decimal ", "decimal"}, {"nvarchar", "nvarchar"},
    {"nchar", "nchar"},       {"varchar", "varchar"}, {"char", "char"},        {"date", "date"},
    {"datetime", "datetime"}, {"text", "clob"},       {"ntext", "nclob"},      {"clob", "clob"},
    {"blob", "blob"},         {"boolean", "bit"},     {"bit", "bit"}};

} // namespace

// Exact, case-sensitive comparison; -1 for a kind without lists, which the map's Select methods
// take as keeping the current selection.
int TypeMapKindIndex(std::string_view kind) {
  for (std::size_t i = 0; i < kTypeMapKinds.size(); ++i) {
    if (kTypeMapKinds[i] == kind) return static_cast<int>(i);
  }
  return -1;
}

// The map reads these by the index TypeMapKindIndex gives, so they stand in the order of
// kTypeMapKinds; the last two, SQLite and DBF, share one list. Every neutral name in these lists,
// "other" included, is a key of the destination table. Some names change class on the way: SQL
// Server's "timestamp" and "uniqueidentifier" become neutral varchar, MySQL's "char" and "varchar"
// become nchar and nvarchar, PostgreSQL's "bit" becomes raw.
const Lists& SourceTypeLists() {
  // Keys with "(MAX)" match because GetBaseType keeps "(max)" in a base and look-ups ignore letter
  // case; keys of several words, such as "long varchar" or "timestamp with time zone", match
  // because a base is cut only at "(".
  static const Lists lists = {
      std::vector<TypePair>{{"varchar", "nvarchar"},
                            {"longchar", "nclob"},
                            {"byte", "int"},
                            {"integer", "bigint"},
                            {"counter", "bigint"},
                            {"real", "real"},
                            {"double", "double"},
                            {"numeric", "numeric"},
                            {"currency", "money"},
                            {"guid", "varchar"},
                            {"datetime", "datetime"},
                            {"date", "date"},
                            {"time", "time"},
                            {"timestamp", "timestamp"},
                            {"bit", "bit"},
                            {"longbinary", "blob"},
                            {"binary", "raw"}},
      std::vector<TypePair>{{"bigint", "bigint"},
                            {"binary", "raw"},
                            {"bit", "bit"},
                            {"char", "char"},
                            {"date", "date"},
                            {"datetime", "datetime"},
                            {"decimal", "decimal"},
                            {"float", "float"},
                            {"image", "blob"},
                            {"int", "int"},
                            {"money", "money"},
                            {"nchar", "nchar"},
                            {"ntext", "nclob"},
                            {"numeric", "numeric"},
                            {"nvarchar", "nvarchar"},
                            {"nvarchar(MAX)", "nclob"},
                            {"real", "real"},
                            {"smalldatetime", "datetime"},
                            {"smallint", "int"},
                            {"smallmoney", "money"},
                            {"sql_variant", "other"},
                            {"text", "clob"},
                            {"timestamp", "varchar"},
                            {"tinyint", "int"},
                            {"uniqueidentifier", "varchar"},
                            {"varbinary", "blob"},
                            {"varbinary(MAX)", "blob"},
                            {"varchar", "varchar"},
                            {"varchar(MAX)", "clob"},
                            {"xml", "xml"}},
      std::vector<TypePair>{{"binary_double", "double"},
                            {"binary_float", "float"},
                            {"long", "blob"},
                            {"long raw", "clob"},
                            {"blob", "blob"},
                            {"clob", "clob"},
                            {"nclob", "nclob"},
                            {"char", "char"},
                            {"nchar", "nchar"},
                            {"varchar2", "varchar"},
                            {"nvarchar2", "nvarchar"},
                            {"date", "datetime"},
                            {"timestamp", "timestamp"},
                            {"number", "decimal"},
                            {"raw", "raw"}},
      std::vector<TypePair>{{"bigint", "bigint"},     {"binary", "raw"},
                            {"bit", "bit"},           {"blob", "blob"},
                            {"bool", "bit"},          {"boolean", "bit"},
                            {"char", "nchar"},        {"date", "date"},
                            {"datetime", "datetime"}, {"decimal", "decimal"},
                            {"double", "double"},     {"enum", "nvarchar"},
                            {"float", "float"},       {"int", "int"},
                            {"longblob", "blob"},     {"longtext", "nclob"},
                            {"mediumblob", "blob"},   {"mediumint", "int"},
                            {"mediumtext", "nclob"},  {"numeric", "numeric"},
                            {"real", "real"},         {"set", "int"},
                            {"smallint", "int"},      {"text", "nclob"},
                            {"time", "time"},         {"timestamp", "timestamp"},
                            {"tinyblob", "blob"},     {"tinyint", "int"},
                            {"tinytext", "nclob"},    {"varbinary", "raw"},
                            {"varchar", "nvarchar"},  {"year", "int"}},
      std::vector<TypePair>{{"smallint", "int"},
                            {"integer", "int"},
                            {"bigint", "bigint"},
                            {"decimal", "decimal"},
                            {"real", "real"},
                            {"double", "double"},
                            {"character", "char"},
                            {"varchar", "varchar"},
                            {"graphic", "nvarchar"},
                            {"vargraphic", "nvarchar"},
                            {"date", "date"},
                            {"time", "time"},
                            {"timestamp", "timestamp"},
                            {"blob", "blob"},
                            {"clob", "clob"},
                            {"dbclob", "nclob"},
                            {"long varchar", "nclob"},
                            {"long vargraphic", "nclob"}},
      std::vector<TypePair>{{"smallint", "int"},
                            {"integer", "int"},
                            {"bigint", "bigint"},
                            {"serial", "int"},
                            {"bigserial", "bigint"},
                            {"decimal", "decimal"},
                            {"numeric", "numeric"},
                            {"real", "real"},
                            {"double", "double"},
                            {"char", "nchar"},
                            {"varchar", "nvarchar"},
                            {"character varying", "nvarchar"},
                            {"interval", "varchar"},
                            {"date", "date"},
                            {"time", "time"},
                            {"timestamp", "timestamp"},
                            {"timestamp without time zone", "timestamp"},
                            {"timestamp with time zone", "timestamp"},
                            {"boolean", "bit"},
                            {"bit", "raw"},
                            {"bit varying", "raw"},
                            {"xml", "xml"},
                            {"text", "clob"},
                            {"bytea", "blob"},
                            {"cidr", "varchar"},
                            {"inet", "varchar"},
                            {"macaddr", "varchar"}},
      SqliteSourceList,
      SqliteSourceList,
  };
  // Initialized once, even under concurrent first calls, as the language makes function-local
  // statics.
  return lists;
}

// MySQL: "float" is double precision in most sources (SQL Server, SQLite), so it becomes
// "double"; "timestamp" becomes "datetime", whose range holds every date a source can hold;
// "char" and "nchar" become "varchar", since a MySQL char column drops the trailing blanks of
// every value it holds; "numeric" becomes "decimal", the name MySQL stores it under and shows.
const Lists& DestTypeLists() {
  // The columns follow the header comment and every cell is filled, so each kind has a line for
  // every neutral name, and the "other" row is the one DestType falls back to. For example,
  // neutral "money" gives "currency" for Access and DBF and "numeric" for SQLite, and "bigint"
  // gives "number" for Oracle and "numeric" for Access.
  static const Lists lists = FromTable({
      //  neutral      Access        SQL Server        Oracle       MySQL       DB2          PostgreSQL  SQLite DBF
      {"char", "varchar", "char", "char", "varchar", "character", "char", "char", "char"},
      {"nchar", "varchar", "nchar", "nchar", "varchar", "character", "char", "nchar", "char"},
      {"varchar", "varchar", "varchar", "varchar2", "varchar", "varchar", "varchar", "varchar", "varchar"},
      {"nvarchar", "varchar", "nvarchar", "nvarchar2", "nvarchar", "vargraphic", "varchar", "nvarchar", "varchar"},
      {"blob", "longbinary", "varbinary(MAX)", "blob", "longblob", "blob", "bytea", "blob", "blob"},
      {"clob", "longchar", "varchar(MAX)", "clob", "longtext", "clob", "text", "clob", "varchar"},
      {"nclob", "longchar", "nvarchar(MAX)", "nclob", "longtext", "dbclob", "text", "ntext", "varchar"},
      {"raw", "binary", "binary", "raw", "binary", "blob", "bytea", "bit varying", "blob"},
      {"bigint", "numeric", "bigint", "number", "bigint", "bigint", "bigint", "integer", "integer"},
      {"int", "integer", "int", "number", "int", "integer", "bigint", "integer", "integer"},
      {"bit", "bit", "bit", "number(1)", "boolean", "smallint", "boolean", "boolean", "logical"},
      {"xml", "longchar", "xml", "nclob", "longtext", "clob", "xml", "xml", "varchar"},
      {"date", "date", "datetime", "date", "date", "date", "date", "date", "date"},
      {"time", "time", "datetime", "date", "time", "time", "time", "datetime", "datetime"},
      {"datetime", "datetime", "datetime", "date", "datetime", "timestamp", "timestamp", "datetime", "datetime"},
      {"timestamp", "timestamp", "datetime", "timestamp", "datetime", "timestamp", "timestamp", "datetime", "datetime"},
      {"real", "real", "real", "number", "real", "real", "real", "real", "double"},
      {"double", "double", "real", "number", "double", "double", "decimal", "real", "double"},
      {"decimal", "numeric", "decimal", "number", "decimal", "decimal", "decimal", "numeric", "numeric"},
      {"float", "numeric", "float", "number", "double", "real", "real", "real", "float"},
      {"numeric", "numeric", "numeric", "number", "decimal", "decimal", "numeric", "numeric", "numeric"},
      {"money", "currency", "money", "number", "decimal", "decimal", "decimal", "numeric", "currency"},
      {"other", "varchar", "varchar", "varchar2", "varchar", "varchar", "varchar", "varchar", "varchar"},
  });
  // Built on the first call and kept for later ones.
  return lists;
}

// MySQL: "float" gives "double" (the field holds a double); date-times keep microseconds and
// "timestamp" gives "datetime";
// the wide and formatted memos and variable bytes, which the other lists leave to "unknown",
// get large-object types.
const Lists& DataSetTypeLists() {
  // Keys here are field type names, not neutral names, and values are whole column texts with
  // their sizes, e.g. "string" gives "varchar(255)" for most kinds and "varchar(254)" for DBF.
  // Empty cells leave a kind without that key: "varbytes", "widememo" and "fmtmemo" exist only for
  // MySQL, and "guid" only for SQL Server.
  static const Lists lists = FromTable({
      //  key        Access        SQL Server        Oracle            MySQL          DB2                PostgreSQL
      //  SQLite             DBF
      {"integer", "integer", "int", "number", "bigint", "integer", "integer", "integer", "integer"},
      {"largeint", "number", "bigint", "number", "bigint", "bigint", "bigint", "bigint", "numeric"},
      {"bytes", "longbinary", "binary", "blob", "longblob", "graphic(127)", "bit(127)", "string", "varchar(254)"},
      {"varbytes", "", "", "", "longblob", "", "", "", ""},
      {"boolean", "yesno", "bit", "number(1)", "boolean", "smallint", "boolean", "boolean", "logical"},
      {"string", "text(255)", "varchar(255)", "varchar2(255)", "varchar(255)", "varchar(255)", "varchar(255)",
       "varchar(255)", "varchar(254)"},
      {"datetime", "datetime", "datetime", "date", "datetime(6)", "date", "timestamp", "datetime", "datetime"},
      {"date", "date", "datetime", "date", "date", "date", "date", "date", "date"},
      {"time", "time", "datetime", "date", "time(6)", "time", "time", "time", "datetime"},
      {"timestamp", "timestamp", "datetime", "timestamp", "datetime(6)", "timestamp", "timestamp", "timestamp",
       "datetime"},
      {"float", "number", "float", "number", "double", "double", "numeric", "double", "numeric(15,4)"},
      {"blob", "longbinary", "varbinary(MAX)", "blob", "longblob", "blob", "bytea", "blob", "blob"},
      {"widestring", "text(255)", "nvarchar(255)", "nvarchar2(255)", "varchar(255)", "vargraphic(255)", "varchar(255)",
       "vargraphic(255)", "varchar(254)"},
      {"memo", "memo", "varchar(MAX)", "clob", "longtext", "blob", "text", "text", "memo"},
      {"widememo", "", "", "", "longtext", "", "", "", ""},
      {"fmtmemo", "", "", "", "longtext", "", "", "", ""},
      {"unknown", "text(255)", "varchar(255)", "varchar2(255)", "varchar(255)", "varchar(255)", "varchar(255)",
       "varchar(255)", "varchar(254)"},
      {"guid", "", "uniqueidentifier", "", "", "", "", "", ""},
  });
  // Built on the first call and kept for later ones.
  return lists;
}
