/*
 * Supplies the MySQL settings that the table-creation base class uses to build a new table. Table
 * and column names may have up to 64 characters, and names are written in lower case. The class
 * also states that auto-increment is supported and supplies the dialect helper, the default clause
 * and the table options. It lists the column types offered to the user and the types treated as
 * large objects. The constructor runs Initialize.
 */
#include "db/MysqlTableCreator.h"

#include "db/MysqlDBHelper.h"
#include "platform/rtl/Convert.h"

namespace {

constexpr int MysqlMaxNameLength = 64;

} // namespace

TMysqlTableCreator::TMysqlTableCreator() { Initialize(); }

int TMysqlTableCreator::GetMaxTableNameLength() const { return MysqlMaxNameLength; }

int TMysqlTableCreator::GetMaxFieldNameLength() const { return MysqlMaxNameLength; }

std::string TMysqlTableCreator::FormatName(std::string_view name) const { return rtl::LowerCase(name); }

bool TMysqlTableCreator::SupportsAutoIncrement() const { return true; }

std::unique_ptr<TDBHelper> TMysqlTableCreator::CreateDBHelper() const { return std::make_unique<TMysqlDBHelper>(); }

// An expression default gives no clause at all. A boolean or bit column whose default parses as a
// 64-bit integer gets it unquoted, so "1" becomes " DEFAULT 1 ". Every other default is quoted
// after escaping, so abc becomes " DEFAULT 'abc' ".
std::string TMysqlTableCreator::GetDefaultClause() const {
  const std::string& value = FFieldInfo.DefaultValue;
  if (IsExpressionDefault(value)) return {};
  const bool bitType = FFieldInfo.FieldType == "boolean" || FFieldInfo.FieldType == "bit";
  if (bitType && rtl::TryStrToInt64(value)) return " DEFAULT " + value + " ";
  return " DEFAULT '" + EscapedDefault() + "' ";
}

std::string TMysqlTableCreator::GetAutoIncrementClause() const { return " AUTO_INCREMENT"; }

// Binary comparison as in the source, so keys that differ only in letter case stay distinct.
std::string TMysqlTableCreator::GetTableOptions() const { return " default charset utf8mb4 COLLATE utf8mb4_bin"; }

void TMysqlTableCreator::LoadDataTypes() {
  // These are the type names offered for new columns, some with a fixed size. A column without a
  // type of its own gets varchar(255).
  FDataTypes = {"bigint",     "binary(50)", "bit",       "blob",       "bool",          "boolean",  "char(255)",
                "date",       "datetime",   "decimal(18, 2)", "double", "enum",          "float",    "int",
                "longblob",   "longtext",   "mediumblob", "mediumint", "mediumtext",    "numeric(18, 2)",
                "real",       "set",        "smallint",  "text",       "time",          "timestamp", "tinyblob",
                "tinyint",    "tinytext",   "varbinary(50)", "varchar(255)", "year"};
  FDefaultFieldType = "varchar(255)";
}

void TMysqlTableCreator::LoadLobTypes() {
  // Unlike the offered types, these names carry no size, so binary and varbinary count as large
  // objects whatever their length.
  FLobTypes = {"binary", "blob", "tinyblob", "mediumblob", "longblob",
               "text",   "tinytext", "mediumtext", "longtext", "varbinary"};
}
