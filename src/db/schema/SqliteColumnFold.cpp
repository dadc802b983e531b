#include "db/schema/SqliteColumnFold.h"

#include "platform/dac/StoredRows.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <string_view>

namespace {

using TKind = TMysqlColumnRoom::TKind;

/// The largest finite double; SQLite's infinities lie beyond it.
constexpr double kMaxFiniteReal = std::numeric_limits<double>::max();
/// The scale a real is given when it has no exact short decimal form.
constexpr int kInexactScale = 1000;
/// The longest text of a double ("-2.2250738585072014e-308"), taken for a real whose text does
/// not read back as it.
constexpr std::int64_t kLongestRealText = 24;
// SQLite writes a real with up to 15 significant digits, with an exponent outside 1e-4 to 1e15.
constexpr double kLeastPlainReal = 1e-4;
constexpr double kLeastExponentReal = 1e15;

/// The texts that spell an infinity or NaN, in lower case.
constexpr std::array<std::string_view, 9> kNonFiniteTexts = {"inf",       "+inf", "-inf", "infinity", "+infinity",
                                                             "-infinity", "nan",  "+nan", "-nan"};

template <typename T>
void KeepLeast(std::optional<T>& kept, T value) {
  if (!kept || value < *kept) kept = value;
}

template <typename T>
void KeepLargest(std::optional<T>& kept, T value) {
  if (!kept || value > *kept) kept = value;
}

/// The characters of an integer's decimal text, its sign included.
std::int64_t IntegerChars(std::int64_t value) {
  char buffer[24];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return end - buffer;
}

/// The characters SQLite's length() counts in a text without NUL: every byte but those that
/// continue a multibyte character after its lead byte.
std::int64_t SqliteChars(std::string_view text) {
  const auto continues = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
  // Without continuation bytes every byte counts.
  if (std::none_of(text.begin(), text.end(), continues)) return static_cast<std::int64_t>(text.size());
  std::int64_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++chars) {
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0xC0) continue;
    while (i < text.size() && continues(text[i])) ++i;
  }
  return chars;
}

/// Whether a text spells an infinity or NaN as lower(trim(text)) sees it: spaces trimmed, ASCII
/// letters in lower case.
bool SpellsNonFinite(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  std::array<char, 9> lower{};
  if (text.size() > lower.size()) return false;
  std::transform(text.begin(), text.end(), lower.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  const std::string_view lowered(lower.data(), text.size());
  return std::find(kNonFiniteTexts.begin(), kNonFiniteTexts.end(), lowered) != kNonFiniteTexts.end();
}

} // namespace

std::optional<TSqliteColumnFold> TSqliteColumnFold::For(const TMysqlColumnRoom& room) {
  switch (room.Kind) {
  case TKind::Text:
    return TSqliteColumnFold(room.MaxChars ? kMaxChars : 0, false, false);
  case TKind::Integer:
  case TKind::Decimal:
    // A narrow scale needs the decimals of every real; a wide one only the smallest real.
    return TSqliteColumnFold(
        kIntegerRange | kMaxRealAbs | (room.Scale < kWidestRealScale ? kMaxRealScale : kMinRealAbs), true, true);
  case TKind::Floating:
    return TSqliteColumnFold(kIntegerRange, true, true);
  case TKind::Temporal:
    return TSqliteColumnFold(0, false, false);
  case TKind::Measured:
    return TSqliteColumnFold(kIntegerRange | kMaxChars, true, false);
  default:
    return std::nullopt;
  }
}

std::string TSqliteColumnFold::RealTextOf(const std::string& q) {
  return "case when typeof(" + q + ")='real' then cast(" + q + " as text) end";
}

bool TSqliteColumnFold::Add(const dac::StoredRow& row, std::size_t field, TSqliteColumnProfile& profile) const {
  switch (row.Storage(field)) {
  case dac::SqliteStorage::Integer:
    AddInteger(row.Integer(field), profile);
    break;
  case dac::SqliteStorage::Float:
    if (ReadsRealText()) return false;
    FoldReal(row, field, profile);
    break;
  case dac::SqliteStorage::Text:
    AddText(row.Bytes(field), profile);
    break;
  case dac::SqliteStorage::Blob:
    profile.HasBlobs = true;
    break;
  default:
    break;
  }
  return true;
}

void TSqliteColumnFold::AddReal(const dac::StoredRow& row, std::size_t field, TSqliteColumnProfile& profile) const {
  if (row.Storage(field) == dac::SqliteStorage::Float) FoldReal(row, field, profile);
}

void TSqliteColumnFold::AddInteger(std::int64_t value, TSqliteColumnProfile& profile) const {
  profile.HasIntegers = true;
  if (Asks(kIntegerRange)) {
    KeepLeast(profile.MinInteger, value);
    KeepLargest(profile.MaxInteger, value);
  }
  if (Asks(kMaxChars)) KeepLargest(profile.MaxChars, IntegerChars(value));
}

void TSqliteColumnFold::FoldReal(const dac::StoredRow& row, std::size_t field, TSqliteColumnProfile& profile) const {
  const double value = row.Real(field);
  // As SQLite's abs(), which keeps the sign of -0.0.
  const double abs = value < 0 ? -value : value;
  // SQLite's text of the real, and whether it reads back as the real.
  const auto readsBack = [&] { return row.Real(field + 1) == value; };
  if (Asks(kMaxChars))
    KeepLargest(profile.MaxChars,
                readsBack() ? static_cast<std::int64_t>(row.Bytes(field + 1).size()) : kLongestRealText);
  if (skipsInfiniteReals_ && !(abs <= kMaxFiniteReal)) return;
  profile.HasReals = true;
  if (Asks(kMaxRealAbs)) KeepLargest(profile.MaxRealAbs, abs);
  if (Asks(kMinRealAbs) && value != 0) KeepLeast(profile.MinRealAbs, abs);
  if (!Asks(kMaxRealScale)) return;
  // A real written without an exponent that reads back from its text needs no more decimals
  // than the text shows (past the integer part, the point, and the sign of a value between -1
  // and 0); any other real only a double holds exactly.
  if (!(abs < kLeastExponentReal && (abs >= kLeastPlainReal || value == 0) && readsBack())) {
    profile.HasInexactReals = true;
    profile.MaxRealScale.reset();
    return;
  }
  if (profile.HasInexactReals) return;
  const auto text = static_cast<std::int64_t>(row.Bytes(field + 1).size());
  const std::int64_t scale =
      text - IntegerChars(static_cast<std::int64_t>(value)) - 1 - (value > -1 && value < 0 ? 1 : 0);
  KeepLargest(profile.MaxRealScale, static_cast<int>(scale));
}

void TSqliteColumnFold::AddText(std::string_view text, TSqliteColumnProfile& profile) const {
  if (!skipsNonFiniteTexts_ || !SpellsNonFinite(text)) profile.HasTexts = true;
  if (!Asks(kMaxChars)) return;
  // length() counts characters up to a NUL; a text holding one counts its bytes, never fewer.
  const bool holdsNul = text.find('\0') != std::string_view::npos;
  KeepLargest(profile.MaxChars, holdsNul ? static_cast<std::int64_t>(text.size()) : SqliteChars(text));
}
