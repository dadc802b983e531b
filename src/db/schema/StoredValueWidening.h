#pragma once

#include "db/schema/MysqlColumnRoom.h"
#include "db/schema/SqliteColumnProfile.h"

#include <optional>
#include <string>

namespace dac {
class Connection;
} // namespace dac

class TDBFieldTypeMap;
class TTableInfo;

/// A declared type that the type map turns into a type holding what a column stores, and why.
struct TStoredValueWidening {
  /// A SQLite type text: "blob", "text", "integer", "double", "numeric(p,s)" or "varchar(n)".
  std::string DeclaredType;
  /// What the column holds that its type could not, e.g. "values of up to 300 characters".
  std::string Reason;
};

/// The widening a column needs, judged by the room of its target type and what it stores;
/// none when every value fits.
std::optional<TStoredValueWidening> GetStoredValueWidening(const TMysqlColumnRoom& room,
                                                           const TSqliteColumnProfile& profile);

/// Widens the declared types of a SQLite table's description where the table holds values the
/// MySQL types made of them could not: SQLite enforces neither declared sizes nor types. One
/// aggregate query over the source table measures what each column stores (storage classes,
/// longest text, integer digits and scale of numbers); a column that needs more gets a declared
/// type that map turns into one that holds its values, through the same length and row-size
/// rules as every other column, and a line on the "Global" logger names the column, its
/// declared type and the type it is created as.
///
/// info holds the columns and declared types as the SQLite dictionary describes table; call it
/// before map converts the types for a table to be created. An existing target keeps its types
/// and is never widened. map selects "SQLite" to "MySQL"; for other kinds nothing changes.
void WidenToStoredValues(dac::Connection& source, const std::string& table, TTableInfo& info,
                         const TDBFieldTypeMap& map);
