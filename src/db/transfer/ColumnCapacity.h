#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dac {
struct Value;
} // namespace dac

/// What a MySQL column holds as far as its column type ("bigint(20) unsigned", "varchar(5)",
/// "mediumtext", "float", ...) tells: the range of an integer column, the length of a text or
/// binary column, the sign of an unsigned number column, the single-precision range of a float.
struct TColumnCapacity {
  enum class TKind { Integer, Characters, Bytes, Number };
  TKind Kind = TKind::Number;
  /// Integers: the column's least and largest value; unsigned bigint stores beyond Largest.
  std::int64_t Least = 0;
  std::int64_t Largest = 0;
  bool Unsigned = false;
  bool UnsignedBigint = false;
  /// Characters and Bytes: the most characters (code points) or bytes a value may hold; a
  /// character column also takes UTF-8 text only.
  std::uint64_t Length = 0;
  bool CountsCharacters = false;
  /// Number: a single-precision float column.
  bool SinglePrecision = false;
};

/// The capacity of a MySQL column type, in any letter case; nothing for types whose values the
/// server checks in no way that the value alone could tell (dates, decimals, long texts, ...).
std::optional<TColumnCapacity> ColumnCapacityOfType(std::string_view columnType);

/// Where a column is, for the server's messages.
struct TColumnPlace {
  std::string_view Schema;
  std::string_view Table;
  std::string_view Column;
};

/// Why a MySQL server in strict mode refuses the bound value in the column, in the server's own
/// words for a statement of one row; empty when the column takes it. Text beyond the length that
/// is all blanks is cut by the server without refusal, and so it fits. Without a capacity (the
/// type tells nothing) only text that is no UTF-8 is refused, as a character column refuses it.
std::string ServerRefusal(const TColumnCapacity* capacity, const dac::Value& bound, const TColumnPlace& place);

/// A number every destination stores: neither infinite nor NaN.
bool IsStorableNumber(double number);
