#pragma once

// How result columns get their field types; the full table with its reasons is in
// FieldTypes.md beside this file.

#include "platform/dac/FieldDef.h"

#include <string_view>

namespace dac {

/// Storage class of a SQLite value, as the engine numbers them; None when there is no row.
enum class SqliteStorage { None = 0, Integer = 1, Float = 2, Text = 3, Blob = 4, Null = 5 };

/// The field description of a SQLite column of this declared type. A column without a
/// declared type (an expression) takes its type from the storage class of its first value.
FieldDef SqliteFieldDef(std::string_view declaredType, SqliteStorage firstValue = SqliteStorage::None);

/// A MySQL result column as the client library describes it.
struct MysqlColumn {
  int type = 0; ///< enum_field_types
  unsigned long length = 0;
  unsigned int decimals = 0;
  unsigned int flags = 0;
  unsigned int charsetnr = 0;
};

FieldDef MysqlFieldDef(const MysqlColumn& column);

} // namespace dac
