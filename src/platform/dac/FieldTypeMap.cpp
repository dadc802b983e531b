/*
 * Picks the FieldDef of a result column for each engine. For SQLite it reads the declared type
 * text, tests substrings in a fixed order and lets the first match win. For MySQL it switches on
 * the client library's column type, refined by the unsigned and enum/set flags, the charset and
 * the reported length. Decimal decides between ftBCD and ftFMTBcd, and Typed builds every other
 * description.
 */
#include "platform/dac/FieldTypeMap.h"

#include <mysql.h>

#include <cctype>
#include <string>

namespace dac {
namespace {

/// Decimals whose digits all survive a double (15 significant digits) may be read as
/// ftBCD, which the engine binds as a floating-point number; longer ones are ftFMTBcd,
/// which it keeps as exact text.
constexpr int kMaxDoubleExactDigits = 15;
// Columns whose charsetnr equals this are treated as binary: bytes, not characters.
constexpr unsigned int kBinaryCharset = 63;
// Divides the reported length to get characters; a length of 200 gives 50.
constexpr unsigned long kUtf8mb4BytesPerChar = 4;

FieldDef Decimal(int precision, int scale) {
  FieldDef def;
  // A known precision of at most 15 digits gives ftBCD: DECIMAL(10,2) is ftBCD, while 20 digits or
  // an unknown precision of 0 gives ftFMTBcd.
  def.DataType = precision > 0 && precision <= kMaxDoubleExactDigits ? FieldType::ftBCD : FieldType::ftFMTBcd;
  def.Precision = precision;
  def.Scale = scale;
  return def;
}

FieldDef Typed(FieldType type, int size = 0) {
  FieldDef def;
  def.DataType = type;
  def.Size = size;
  return def;
}

bool Has(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

/// The numbers between the parentheses of "NAME(p, s)"; 0 where absent.
void SizeArguments(const std::string& upper, int& first, int& second) {
  // std::stoi skips leading blanks, so "VARCHAR(20)" gives 20 and "DECIMAL(10, 2)" gives 10 and 2.
  // Text such as "(MAX)" makes stoi throw, and both numbers fall back to 0.
  first = second = 0;
  const auto open = upper.find('(');
  if (open == std::string::npos) return;
  try {
    std::size_t used = 0;
    first = std::stoi(upper.substr(open + 1), &used);
    const auto comma = upper.find(',', open);
    if (comma != std::string::npos) second = std::stoi(upper.substr(comma + 1));
  } catch (const std::exception&) {
    first = second = 0;
  }
}

} // namespace

FieldDef SqliteFieldDef(std::string_view declaredType, SqliteStorage firstValue) {
  std::string upper;
  // Upper case lets every test below match the declared type in any letter case.
  for (char c : declaredType) upper.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  const auto begin = upper.find_first_not_of(" \t\r\n");
  // With no declared type, the storage class of the first value decides; Text, Null and None all
  // fall to ftWideMemo.
  if (begin == std::string::npos) {
    switch (firstValue) {
    case SqliteStorage::Integer:
      return Typed(FieldType::ftLargeint);
    case SqliteStorage::Float:
      return Typed(FieldType::ftFloat);
    case SqliteStorage::Blob:
      return Typed(FieldType::ftBlob);
    default:
      return Typed(FieldType::ftWideMemo);
    }
  }
  upper.erase(0, begin);
  // base drops the size arguments and firstWord keeps only the first word, so "UNSIGNED BIG INT"
  // has firstWord "UNSIGNED" but still matches INT below.
  const std::string base = upper.substr(0, upper.find('('));
  const std::string firstWord = base.substr(0, base.find_first_of(" \t("));
  int first = 0, second = 0;
  SizeArguments(upper, first, second);

  // The order of the tests matters: BOOL and the exact date words come before the broad INT test,
  // and any name containing INT (INTEGER, BIGINT) is an integer.
  if (Has(base, "BOOL")) return Typed(FieldType::ftBoolean);
  if (firstWord == "DATE") return Typed(FieldType::ftDate);
  if (firstWord == "TIME") return Typed(FieldType::ftTime);
  if (firstWord == "DATETIME" || firstWord == "TIMESTAMP") return Typed(FieldType::ftDateTime);
  if (Has(base, "INT")) {
    // TINYINT, SMALLINT and INT2 give ftSmallint, MEDIUMINT gives ftInteger, and every other INT
    // name gives ftLargeint.
    if (Has(base, "TINYINT") || Has(base, "SMALLINT") || base == "INT2") return Typed(FieldType::ftSmallint);
    if (Has(base, "MEDIUMINT")) return Typed(FieldType::ftInteger);
    return Typed(FieldType::ftLargeint);
  }
  if (Has(base, "CHAR") || Has(base, "CLOB") || Has(base, "TEXT")) {
    // CLOB, TEXT or a CHAR type without a positive size is a memo. "VARCHAR(20)" gives ftString of
    // size 20, "CHAR(10)" gives ftFixedChar of size 10, and "NVARCHAR(5)" stays ftString because
    // it contains VAR.
    if (!Has(base, "CHAR") || first <= 0) return Typed(FieldType::ftWideMemo);
    const bool fixed = !Has(base, "VAR") && (firstWord == "CHAR" || firstWord == "NCHAR" || firstWord == "CHARACTER" ||
                                             firstWord == "NATIVE");
    return Typed(fixed ? FieldType::ftFixedChar : FieldType::ftString, first);
  }
  if (Has(base, "BLOB") || Has(base, "BINARY")) return Typed(FieldType::ftBlob);
  // "FLOA" and "DOUB" also match FLOAT and DOUBLE.
  if (Has(base, "REAL") || Has(base, "FLOA") || Has(base, "DOUB")) return Typed(FieldType::ftFloat);
  // Sizes pass through, so "NUMERIC(12,4)" becomes precision 12, scale 4, and ftBCD.
  if (Has(base, "DECIMAL") || Has(base, "NUMERIC") || Has(base, "NUMBER")) return Decimal(first, second);
  // Any other declared type is read as wide text.
  return Typed(FieldType::ftWideMemo);
}

FieldDef MysqlFieldDef(const MysqlColumn& column) {
  const bool binary = column.charsetnr == kBinaryCharset;
  const bool isUnsigned = (column.flags & UNSIGNED_FLAG) != 0;
  const auto chars = static_cast<int>(column.length / kUtf8mb4BytesPerChar);
  const auto bytes = static_cast<int>(column.length);
  switch (static_cast<enum_field_types>(column.type)) {
  case MYSQL_TYPE_DECIMAL:
  case MYSQL_TYPE_NEWDECIMAL: {
    const int scale = static_cast<int>(column.decimals);
    // The length counts a point when there are decimals and a sign when signed: a signed
    // DECIMAL(10,2) reports 12, and 12 - 1 - 1 gives back 10.
    const int precision = bytes - (scale > 0 ? 1 : 0) - (isUnsigned ? 0 : 1);
    return Decimal(precision, scale);
  }
  case MYSQL_TYPE_TINY:
    // A TINY column of length 1 is read as ftBoolean; any other length gives ftSmallint.
    return Typed(column.length == 1 ? FieldType::ftBoolean : FieldType::ftSmallint);
  case MYSQL_TYPE_SHORT:
    return Typed(isUnsigned ? FieldType::ftWord : FieldType::ftSmallint);
  case MYSQL_TYPE_INT24:
    return Typed(FieldType::ftInteger);
  case MYSQL_TYPE_LONG:
    // An unsigned 32-bit value can exceed the signed int range, so it widens to ftLargeint.
    return Typed(isUnsigned ? FieldType::ftLargeint : FieldType::ftInteger);
  case MYSQL_TYPE_LONGLONG:
    // An unsigned 64-bit value can exceed the signed range too; precision 20 is above 15, so it
    // becomes exact-text ftFMTBcd.
    return isUnsigned ? Decimal(20, 0) : Typed(FieldType::ftLargeint);
  case MYSQL_TYPE_FLOAT:
  case MYSQL_TYPE_DOUBLE:
    return Typed(FieldType::ftFloat);
  case MYSQL_TYPE_YEAR:
    return Typed(FieldType::ftSmallint);
  case MYSQL_TYPE_DATE:
  case MYSQL_TYPE_NEWDATE:
    return Typed(FieldType::ftDate);
  case MYSQL_TYPE_TIME:
    return Typed(FieldType::ftTime);
  case MYSQL_TYPE_DATETIME:
  case MYSQL_TYPE_TIMESTAMP:
    return Typed(FieldType::ftDateTime);
  case MYSQL_TYPE_BIT:
    // The length counts bits, rounded up to whole bytes: BIT(9) gives 2.
    return Typed(FieldType::ftVarBytes, (bytes + 7) / 8);
  case MYSQL_TYPE_VARCHAR:
  case MYSQL_TYPE_VAR_STRING:
    // Binary variable columns are sized in bytes; text ones are sized in characters.
    return binary ? Typed(FieldType::ftVarBytes, bytes) : Typed(FieldType::ftString, chars);
  case MYSQL_TYPE_STRING:
    // ENUM and SET values reported as STRING are read as variable text, not fixed characters.
    if (column.flags & (ENUM_FLAG | SET_FLAG)) return Typed(FieldType::ftString, chars);
    return binary ? Typed(FieldType::ftBytes, bytes) : Typed(FieldType::ftFixedChar, chars);
  case MYSQL_TYPE_ENUM:
  case MYSQL_TYPE_SET:
    return Typed(FieldType::ftString, chars);
  case MYSQL_TYPE_TINY_BLOB:
  case MYSQL_TYPE_MEDIUM_BLOB:
  case MYSQL_TYPE_LONG_BLOB:
  case MYSQL_TYPE_BLOB:
    // Only the charset tells binary blobs from text ones; the four blob sizes map alike.
    return Typed(binary ? FieldType::ftBlob : FieldType::ftWideMemo);
  case MYSQL_TYPE_GEOMETRY:
    return Typed(FieldType::ftBlob);
  case MYSQL_TYPE_NULL:
    return Typed(FieldType::ftString);
  default:
    // Any type not listed above is read as wide text.
    return Typed(FieldType::ftWideMemo);
  }
}

} // namespace dac
