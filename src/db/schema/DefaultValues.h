#pragma once

#include <optional>
#include <string>
#include <string_view>

/// A default as a database declares it, read as the value a row gets.
struct TDefaultReading {
  /// The value; none when the column has no default (none declared, or NULL).
  std::optional<std::string> Value;
  /// The default is an expression the server computes (a call, CURRENT_TIMESTAMP, a blob
  /// literal, ...): it has no value that could be carried.
  bool Expression = false;
};

/// A SQLite column default as SQLite reads it: a quoted literal ('..' or "..") or a bare word
/// gives its text with doubled quotes undone, a signed number the number, TRUE and FALSE 1 and
/// 0, NULL no default; anything else is an expression.
TDefaultReading ReadSqliteDefault(std::string_view declared);

/// The default of a Boolean column: a non-zero number, "true" or "t" give "1"; zero, "false" or
/// "f" give "0" (letter case ignored); anything else none.
std::optional<std::string> BooleanDefault(std::string_view value);

/// Whether a MySQL column of type (as a CREATE TABLE writes it) holds value exactly as its
/// default: a number of the column's range and scale, a date or time in the server's form, a
/// text within the column's size. Types without a rule here take every value.
bool MysqlDefaultFits(std::string_view type, std::string_view value);

/// The SQLite default that reads the clock, as the word that names it: CURRENT_TIMESTAMP,
/// CURRENT_DATE or CURRENT_TIME in any letter case, and datetime('now') in its plain form (read
/// as CURRENT_TIMESTAMP), each also in parentheses; none for any other default.
std::optional<std::string> SqliteClockDefault(std::string_view declared);

/// The default a MySQL column of type (as a CREATE TABLE writes it) takes for the clock word,
/// as the nearest form that type accepts: CURRENT_TIMESTAMP with the column's fractional digits
/// on a date-time, the date or the time as an expression on a date or a time column; none where
/// the type holds no such value (a time on a date column, a text column).
std::optional<std::string> MysqlClockDefault(std::string_view type, std::string_view word);
