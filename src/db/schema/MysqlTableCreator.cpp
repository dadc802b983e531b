#include "db/schema/MysqlTableCreator.h"

#include "base/text/ListText.h"
#include "db/dialects/MysqlDBHelper.h"
#include "db/schema/TableInfo.h"
#include "platform/rtl/Convert.h"

#include <algorithm>
#include <initializer_list>

namespace {

constexpr int kMysqlMaxNameLength = 64;
/// The longest key InnoDB takes, in bytes; utf8mb4 counts 4 bytes a character.
constexpr int kMaxKeyBytes = 3072;
constexpr int kUtf8mb4CharBytes = 4;

bool IsOneOf(const std::string& text, std::initializer_list<std::string_view> names) {
  for (const auto name : names)
    if (text == name) return true;
  return false;
}

} // namespace

TMysqlTableCreator::TMysqlTableCreator(const TDBImportSettings& settings) { Initialize(settings); }

int TMysqlTableCreator::GetMaxTableNameLength() const { return kMysqlMaxNameLength; }

int TMysqlTableCreator::GetMaxFieldNameLength() const { return kMysqlMaxNameLength; }

std::string TMysqlTableCreator::FormatName(std::string_view name) const { return rtl::LowerCase(name); }

bool TMysqlTableCreator::SupportsAutoIncrement() const { return true; }

bool TMysqlTableCreator::AllowsSupplementaryChars() const { return false; }

std::unique_ptr<TDBHelper> TMysqlTableCreator::CreateDBHelper() const { return std::make_unique<TMysqlDBHelper>(); }

// The server refuses a key on a large-object column without a prefix length, and a prefix would
// make keys equal that differ only after it. So the column gets a varying type whose length keeps
// the whole key within the server's limit; a longer value is then refused, never cut.
std::string TMysqlTableCreator::GetKeyFieldType(const std::string& fieldType, int keyColumns) const {
  const std::string type = rtl::LowerCase(rtl::Trim(fieldType));
  const bool text = IsOneOf(type, {"text", "tinytext", "mediumtext", "longtext"});
  const bool binary = IsOneOf(type, {"blob", "tinyblob", "mediumblob", "longblob"});
  if (!text && !binary) return fieldType;
  const int bytes = kMaxKeyBytes / std::max(keyColumns, 1);
  if (text) return "varchar(" + rtl::IntToStr(bytes / kUtf8mb4CharBytes) + ")";
  return "varbinary(" + rtl::IntToStr(bytes) + ")";
}

std::string TMysqlTableCreator::GetFieldTypeText(const std::string& fieldType) const {
  if (!FFieldInfo.PrimaryKey) return fieldType;
  int keyColumns = 0;
  for (int i = 0; i < FTableInfo->PrimaryKeys.Count(); ++i)
    keyColumns += rtl::StrToBoolDef(ValueOfLine(FTableInfo->PrimaryKeys[i]), false) ? 1 : 0;
  return GetKeyFieldType(fieldType, keyColumns);
}

std::string TMysqlTableCreator::GetDefaultClause() const {
  const std::string& value = FFieldInfo.DefaultValue;
  if (FFieldInfo.DefaultIsExpression) return " DEFAULT " + value + " ";
  const bool bitType = FFieldInfo.FieldType == "boolean" || FFieldInfo.FieldType == "bit";
  if (bitType && rtl::TryStrToInt64(value)) return " DEFAULT " + value + " ";
  return " DEFAULT '" + EscapedDefault() + "' ";
}

std::string TMysqlTableCreator::GetAutoIncrementClause() const { return " AUTO_INCREMENT"; }

// Binary comparison as in the source, so keys that differ only in letter case stay distinct.
std::string TMysqlTableCreator::GetTableOptions() const { return " default charset utf8mb4 COLLATE utf8mb4_bin"; }

void TMysqlTableCreator::LoadDataTypes() {
  FDataTypes = {"bigint",       "binary(50)", "bit",       "blob",       "bool",
                "boolean",      "char(255)",  "date",      "datetime",   "decimal(18, 2)",
                "double",       "enum",       "float",     "int",        "longblob",
                "longtext",     "mediumblob", "mediumint", "mediumtext", "numeric(18, 2)",
                "real",         "set",        "smallint",  "text",       "time",
                "timestamp",    "tinyblob",   "tinyint",   "tinytext",   "varbinary(50)",
                "varchar(255)", "year"};
  FDefaultFieldType = "varchar(255)";
}

void TMysqlTableCreator::LoadLobTypes() {
  FLobTypes = {"binary", "blob",     "tinyblob",   "mediumblob", "longblob",
               "text",   "tinytext", "mediumtext", "longtext",   "varbinary"};
}
