#pragma once

#include "db/schema/MysqlColumnRoom.h"
#include "db/schema/SqliteColumnProfile.h"
#include "platform/rtl/StringList.h"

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

/// The MySQL type of a column that has no type of its own, by what it holds: only integers give
/// bigint, integers and reals double, any text (or integers beyond a double's exact range beside
/// reals) a varchar of the longest value up to keyChars characters and longtext beyond, any blob
/// longblob; none when it holds nothing.
std::optional<std::string> GetMeasuredType(const TSqliteColumnProfile& profile, std::int64_t keyChars);
/// The varchar a unique text column needs for its values to carry the key: of the longest value
/// (of keyChars when it holds nothing); none when a value is longer than keyChars or a blob.
std::optional<std::string> GetKeyTextType(const TSqliteColumnProfile& profile, std::int64_t keyChars);

/// Widens the declared types of a SQLite table's description where the table holds values the
/// MySQL types made of them could not: SQLite enforces neither declared sizes nor types. One
/// pass over the rows of the source table measures what each column stores (storage
/// classes, longest text, integer digits and scale of numbers), logging "Measuring <table>: n of N
/// rows" on the "Global" logger after each step of stepRows rows; a column that needs more gets a declared
/// type that map turns into one that holds its values, through the same length and row-size
/// rules as every other column, and a line on the "Global" logger names the column, its
/// declared type and the type it is created as.
///
/// info holds the columns and declared types as the SQLite dictionary describes table; call it
/// before map converts the types for a table to be created. An existing target keeps its types
/// and is never widened. map selects "SQLite" to "MySQL"; for other kinds nothing changes.
///
/// Two kinds of column get their MySQL type from their values alone, returned as name=type lines
/// for the caller to set once the map has converted the rest: a column whose declared type names
/// no type of its own (none, or a name the map does not know), and a text column of a unique
/// index whose type could carry no key. Only integers give bigint; integers and reals double; any
/// text a varchar of the longest value while a key can hold it, else longtext; any blob longblob.
/// A unique text column that holds more than a key can is left as it is. A column holding
/// nothing keeps its mapped type.
rtl::StringList WidenToStoredValues(dac::Connection& source, const std::string& table, TTableInfo& info,
                                    const TDBFieldTypeMap& map, std::int64_t stepRows = kMeasureStepRows);
/// The same for the result columns of a query: info holds their names and declared types (empty
/// for an expression).
rtl::StringList WidenQueryToStoredValues(dac::Connection& source, const std::string& sql, TTableInfo& info,
                                         const TDBFieldTypeMap& map);
