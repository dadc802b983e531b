#pragma once

#include "db/schema/MysqlColumnRoom.h"
#include "db/schema/SqliteColumnProfile.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dac {
class StoredRow;
} // namespace dac

/// The measure of one column that a room asks for, taken value by value as SQLite stores them
/// and folded into the column's profile: what SQLite's own functions would make of each value
/// (its storage class, length(), abs(), and its text and the real read back from that text),
/// so that the profile is the same whatever order and steps the values come in.
class TSqliteColumnFold {
public:
  /// The measure a room asks for; none when it asks nothing about the values.
  static std::optional<TSqliteColumnFold> For(const TMysqlColumnRoom& room);

  /// Whether the measure reads SQLite's text of each real, as RealTextOf gives it.
  bool ReadsRealText() const { return (facts_ & (kMaxRealScale | kMaxChars)) != 0; }
  /// The expression of SQLite's text of a real value of the quoted column q; NULL for any other.
  static std::string RealTextOf(const std::string& q);

  /// Adds the value in field of row to profile; a real whose text the measure reads is left for
  /// AddReal, and false returned for it.
  bool Add(const dac::StoredRow& row, std::size_t field, TSqliteColumnProfile& profile) const;
  /// Adds the value in field of row to profile when it is a real, with SQLite's text of it in the
  /// field after it; leaves any other value out.
  void AddReal(const dac::StoredRow& row, std::size_t field, TSqliteColumnProfile& profile) const;

private:
  static constexpr unsigned kIntegerRange = 1;
  static constexpr unsigned kMaxRealAbs = 2;
  static constexpr unsigned kMinRealAbs = 4;
  static constexpr unsigned kMaxRealScale = 8;
  static constexpr unsigned kMaxChars = 16;

  TSqliteColumnFold(unsigned facts, bool skipsInfiniteReals, bool skipsNonFiniteTexts)
      : facts_(facts), skipsInfiniteReals_(skipsInfiniteReals), skipsNonFiniteTexts_(skipsNonFiniteTexts) {}

  bool Asks(unsigned fact) const { return (facts_ & fact) != 0; }
  void AddInteger(std::int64_t value, TSqliteColumnProfile& profile) const;
  void FoldReal(const dac::StoredRow& row, std::size_t field, TSqliteColumnProfile& profile) const;
  void AddText(std::string_view text, TSqliteColumnProfile& profile) const;

  unsigned facts_;
  /// Values left out of the measure: the infinities SQLite keeps as reals, and texts spelling an
  /// infinity or NaN.
  bool skipsInfiniteReals_;
  bool skipsNonFiniteTexts_;
};
