#pragma once

#include <optional>
#include <string>
#include <string_view>

/// What a date or time column type holds: a day, a day and a time, or a time, with its digits
/// of a second's fraction.
struct TTemporalColumn {
  enum class TKind { Date, DateTime, Time };
  TKind Kind = TKind::DateTime;
  int FractionDigits = 0;
};

/// The column of a type "date", "datetime(3)", "timestamp", "time(6)" and so on, in any letter
/// case; nothing for other types.
std::optional<TTemporalColumn> TemporalColumnOfType(std::string_view columnType);

/// Why the date-time text "yyyy-mm-dd hh:nn:ss.f" (any number of fraction digits, "T" also
/// between date and time) holds more than the column: a time of day in a date column, a day in a
/// time column, or fraction digits beyond the column's. Zeros ending the fraction do not count; a
/// time column takes the days that stand for none (1899-12-30, 1900-01-01). Empty when it fits,
/// and for a text of any other form, which this cannot read.
std::string TemporalExcess(std::string_view dateTime, const TTemporalColumn& column);
/// TemporalExcess of the value as given when it is a date-time text, else of the text it was
/// converted to: reading a value keeps no more than the six fraction digits a server holds.
std::string TemporalExcess(std::string_view given, std::string_view converted, const TTemporalColumn& column);
