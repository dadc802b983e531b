/*
 * Reads the kind and the second's fraction digits of a date or time column from its type text, and
 * tells what part of a date-time value such a column cannot hold. TemporalColumnOfType parses the
 * type. TemporalExcess checks a text of the form "yyyy-mm-dd hh:nn:ss[.digits]" against the result
 * and returns a message, or empty when the value fits or has another form. The two-text overload
 * checks the given text when it has that form, else the converted one.
 */
#include "db/sql/TemporalColumn.h"

#include "platform/rtl/Convert.h"

namespace {

constexpr std::size_t kDateLength = 10; // "yyyy-mm-dd"
constexpr std::size_t kTimeStart = 11;  // after the blank
constexpr std::size_t kTimeLength = 8;  // "hh:nn:ss"
constexpr std::string_view kMidnight = "00:00:00";

// These two days count as no day, so a time column accepts them as the date part.
bool IsNoDay(std::string_view date) { return date == "1899-12-30" || date == "1900-01-01"; }

/// Whether text is "yyyy-mm-dd hh:nn:ss", "T" also between date and time, followed by nothing
/// or by "." and digits.
bool IsDateTimeText(std::string_view text) {
  static constexpr std::string_view kLayout = "dddd-dd-dd dd:dd:dd";
  if (text.size() < kLayout.size()) return false;
  for (std::size_t i = 0; i < kLayout.size(); ++i) {
    const char c = text[i];
    // Every 'd' of the layout must be a digit and every other character must match exactly, except
    // that position 10 may also be 'T'.
    const bool fits = kLayout[i] == 'd' ? c >= '0' && c <= '9' : c == kLayout[i] || (i == kTimeStart - 1 && c == 'T');
    if (!fits) return false;
  }
  const std::string_view rest = text.substr(kLayout.size());
  // A lone "." also fits, as nothing after it is a non-digit.
  return rest.empty() || (rest.front() == '.' && rest.find_first_not_of("0123456789", 1) == std::string_view::npos);
}

std::string KindName(TTemporalColumn::TKind kind) {
  switch (kind) {
  case TTemporalColumn::TKind::Date:
    return "date";
  case TTemporalColumn::TKind::Time:
    return "time";
  case TTemporalColumn::TKind::DateTime:
    break;
  }
  return "date-time";
}

} // namespace

std::optional<TTemporalColumn> TemporalColumnOfType(std::string_view columnType) {
  // Only the part before '(' decides the kind: " DateTime(3) " gives the base "datetime". Any base
  // other than date, time, datetime or timestamp gives nothing.
  const std::string type = rtl::LowerCase(rtl::Trim(columnType));
  const std::size_t open = type.find('(');
  const std::string base = rtl::Trim(type.substr(0, open));
  TTemporalColumn column;
  if (base == "date")
    column.Kind = TTemporalColumn::TKind::Date;
  else if (base == "time")
    column.Kind = TTemporalColumn::TKind::Time;
  else if (base != "datetime" && base != "timestamp")
    return std::nullopt;
  if (open != std::string::npos) {
    const std::size_t close = type.find(')', open);
    const auto digits = rtl::TryStrToInt(rtl::Trim(type.substr(open + 1, close - open - 1)));
    // A count that is no number or is negative makes the type no temporal column at all: "time(x)"
    // gives nothing.
    if (!digits || *digits < 0) return std::nullopt;
    column.FractionDigits = *digits;
  }
  return column;
}

namespace {

/// TemporalExcess of a text known to be in the date-time form.
std::string ExcessOf(std::string_view dateTime, const TTemporalColumn& column) {
  const std::string_view date = dateTime.substr(0, kDateLength);
  const std::string_view time = dateTime.substr(kTimeStart, kTimeLength);
  std::string_view fraction = dateTime.substr(kTimeStart + kTimeLength);
  if (!fraction.empty() && fraction.front() == '.') fraction.remove_prefix(1);
  // Trailing zeros of the fraction do not count: ".120" gives 2 digits, and ".000" gives 0.
  const std::size_t last = fraction.find_last_not_of('0');
  const int digits = last == std::string_view::npos ? 0 : static_cast<int>(last) + 1;
  // A date column fits only at midnight with no fraction.
  if (column.Kind == TTemporalColumn::TKind::Date && (time != kMidnight || digits > 0))
    return "has a time of day, the date column holds none";
  if (column.Kind == TTemporalColumn::TKind::Time && !IsNoDay(date)) return "has a day, the time column holds none";
  // Date columns skip the digit check, since any fraction has already failed above.
  if (column.Kind != TTemporalColumn::TKind::Date && digits > column.FractionDigits)
    return "has a second's fraction of " + std::to_string(digits) + " digits, the " + KindName(column.Kind) +
           " column holds " + std::to_string(column.FractionDigits);
  return {};
}

} // namespace

std::string TemporalExcess(std::string_view dateTime, const TTemporalColumn& column) {
  return IsDateTimeText(dateTime) ? ExcessOf(dateTime, column) : std::string();
}

std::string TemporalExcess(std::string_view given, std::string_view converted, const TTemporalColumn& column) {
  return IsDateTimeText(given) ? ExcessOf(given, column) : TemporalExcess(converted, column);
}
