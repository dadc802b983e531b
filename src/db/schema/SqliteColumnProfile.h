#pragma once

#include "db/schema/MysqlColumnRoom.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dac {
class Connection;
} // namespace dac

/// What one column of a SQLite table stores, as far as the room of its target type asks: SQLite
/// keeps any value in any column, whatever size or type the column declares. What a room does
/// not ask about stays unmeasured (false, or no value).
struct TSqliteColumnProfile {
  bool HasIntegers = false;
  bool HasReals = false;
  bool HasTexts = false;
  bool HasBlobs = false;
  std::optional<std::int64_t> MinInteger;
  std::optional<std::int64_t> MaxInteger;
  /// The largest absolute value of the reals.
  std::optional<double> MaxRealAbs;
  /// The most decimals a real needs to be written out exactly. Measured only for a room whose
  /// scale is below kWidestRealScale, as it costs a conversion of every real to text; a wider
  /// room is judged by MinRealAbs instead.
  std::optional<int> MaxRealScale;
  /// The smallest absolute value of the reals, leaving out 0: it bounds their decimals.
  std::optional<double> MinRealAbs;
  /// Some real has no exact decimal form of up to 15 significant digits without an exponent
  /// (measured with MaxRealScale): only a floating-point type holds it exactly.
  bool HasInexactReals = false;
  /// The longest value in characters, integers and reals counted as the text they are written as.
  std::optional<std::int64_t> MaxChars;
};

/// The decimals the shortest text of a real of at least 1e-4 can have.
constexpr int kWidestRealScale = 20;

/// The profile of each column for the room its type gives it, measured by one aggregate query
/// over the table (a table with very many columns takes one query per group of columns).
/// columns and rooms go together, in the same order; names are quoted as whole identifiers.
///
/// Values no MySQL number holds are left out of the measure in a numeric room (Integer, Decimal,
/// Floating, Measured): an infinite real, and in the typed rooms a text spelling an infinity or
/// NaN (SQLite keeps NaN only as such a text). They do not choose the column's type; the writer
/// rejects their rows.
std::vector<TSqliteColumnProfile> MeasureSqliteColumns(dac::Connection& connection, const std::string& table,
                                                       const std::vector<std::string>& columns,
                                                       const std::vector<TMysqlColumnRoom>& rooms);
/// The same over the result of a query, columns named as the query names them.
std::vector<TSqliteColumnProfile> MeasureSqliteQueryColumns(dac::Connection& connection, const std::string& sql,
                                                            const std::vector<std::string>& columns,
                                                            const std::vector<TMysqlColumnRoom>& rooms);
