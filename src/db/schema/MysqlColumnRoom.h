#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

/// What a MySQL column type can hold, judged against the values a SQLite column stores:
/// integers, real numbers, texts and blobs.
struct TMysqlColumnRoom {
  enum class TKind {
    /// Binary large objects: every value fits as its bytes.
    Binary,
    /// Types not judged (enum, set, json, float, unsigned types, ...): the SQLite type map does
    /// not create them.
    Unjudged,
    Text,
    Integer,
    Decimal,
    Floating,
    Temporal,
    /// No type yet: the values the column holds choose one (a SQLite column without a type of
    /// its own, or a text column that must carry a unique key).
    Measured,
  };

  TKind Kind = TKind::Unjudged;
  /// Text: the most characters the type holds; none for longtext.
  std::optional<std::int64_t> MaxChars;
  /// Integer: the range of values.
  std::int64_t MinInteger = 0;
  std::int64_t MaxInteger = 0;
  /// Integer and Decimal: the digits before the decimal point and after it.
  int IntegerDigits = 0;
  int Scale = 0;

  /// The room of a type text such as "varchar(40)", "decimal(10,2)" or "bigint".
  static TMysqlColumnRoom Of(std::string_view type);
};
