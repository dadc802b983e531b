#pragma once

#include "db/schema/MysqlColumnRoom.h"

#include <cstdint>
#include <functional>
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

/// Told after each step of a table's measure: the rows measured so far, and the table's rows.
using TMeasureProgress = std::function<void(std::int64_t measured, std::int64_t rows)>;

/// The rows a table's measure reads between two reports of its progress.
constexpr std::int64_t kMeasureStepRows = 100000;

/// The profile of each column for the room its type gives it, folded value by value from a query
/// that reads each row of the table once, in the order of their row keys, telling progress after
/// each stepRows rows and after the last (only after the last for a view or a table without row
/// keys); a table with very many columns is read once per group of columns, progress told by the
/// last. columns and rooms go together, in the same order; names are quoted as whole identifiers.
/// When no room asks about its values nothing is read and nothing told.
///
/// Values no MySQL number holds are left out of the measure in a numeric room (Integer, Decimal,
/// Floating, Measured): an infinite real, and in the typed rooms a text spelling an infinity or
/// NaN (SQLite keeps NaN only as such a text). They do not choose the column's type; the writer
/// rejects their rows.
std::vector<TSqliteColumnProfile> MeasureSqliteColumns(dac::Connection& connection, const std::string& table,
                                                       const std::vector<std::string>& columns,
                                                       const std::vector<TMysqlColumnRoom>& rooms,
                                                       const TMeasureProgress& progress,
                                                       std::int64_t stepRows = kMeasureStepRows);
/// The same over the result of a query, columns named as the query names them, telling nothing.
std::vector<TSqliteColumnProfile> MeasureSqliteQueryColumns(dac::Connection& connection, const std::string& sql,
                                                            const std::vector<std::string>& columns,
                                                            const std::vector<TMysqlColumnRoom>& rooms);
