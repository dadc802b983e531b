#include "db/schema/SqliteColumnProfile.h"

#include "db/dialects/SqliteDBHelper.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace {

using TKind = TMysqlColumnRoom::TKind;

/// SQLite allows 2000 result columns by default; a table wider than this many aggregates is
/// measured in several passes.
constexpr std::size_t kMaxAggregatesPerQuery = 1000;
/// The scale a real is given when it has no exact short decimal form.
constexpr int kInexactScale = 1000;
/// The longest text of a double ("-2.2250738585072014e-308").
constexpr int kLongestRealText = 24;

// The storage classes present in a column, as the bits of one sum over distinct values.
constexpr int kIntegerBit = 1;
constexpr int kRealBit = 2;
constexpr int kTextBit = 4;
constexpr int kBlobBit = 8;

enum class TFact { Storage, MinInteger, MaxInteger, MaxRealAbs, MinRealAbs, MaxRealScale, MaxChars };

/// What a room asks about its column's values.
std::vector<TFact> FactsFor(const TMysqlColumnRoom& room) {
  switch (room.Kind) {
  case TKind::Binary:
  case TKind::Unjudged:
    return {};
  case TKind::Text:
    if (!room.MaxChars) return {TFact::Storage};
    return {TFact::Storage, TFact::MaxChars};
  case TKind::Integer:
  case TKind::Decimal: {
    std::vector<TFact> facts = {TFact::Storage, TFact::MinInteger, TFact::MaxInteger, TFact::MaxRealAbs};
    // A narrow scale needs the decimals of every real; a wide one only the smallest real.
    facts.push_back(room.Scale < kWidestRealScale ? TFact::MaxRealScale : TFact::MinRealAbs);
    return facts;
  }
  case TKind::Floating:
    return {TFact::Storage, TFact::MinInteger, TFact::MaxInteger};
  case TKind::Temporal:
    return {TFact::Storage};
  case TKind::Measured:
    return {TFact::Storage, TFact::MinInteger, TFact::MaxInteger, TFact::MaxChars};
  }
  return {};
}

/// Which values a room leaves out of its measure: the infinities SQLite keeps as reals (and
/// writes "Inf" and "-Inf"), and the texts spelling an infinity or NaN.
struct TSkipped {
  bool InfiniteReals = false;
  bool NonFiniteTexts = false;
};

TSkipped SkippedBy(TKind kind) {
  switch (kind) {
  case TKind::Integer:
  case TKind::Decimal:
  case TKind::Floating:
    return {true, true};
  case TKind::Measured:
    return {true, false};
  default:
    return {};
  }
}

/// The largest finite double; SQLite's infinities lie beyond it.
constexpr std::string_view kMaxFiniteReal = "1.7976931348623157e308";

/// The condition that q is a real the room measures.
std::string IsMeasuredReal(const std::string& q, const TSkipped& skipped) {
  std::string condition = "typeof(" + q + ")='real'";
  if (skipped.InfiniteReals) condition += " and abs(" + q + ") <= " + std::string(kMaxFiniteReal);
  return condition;
}

std::string Bit(int bit) { return rtl::IntToStr(bit); }

std::string OfType(const std::string& q, std::string_view storage, const std::string& value) {
  return "case when typeof(" + q + ")='" + std::string(storage) + "' then " + value + " end";
}

std::string OfMeasuredReal(const std::string& q, const TSkipped& skipped, const std::string& value) {
  return "case when " + IsMeasuredReal(q, skipped) + " then " + value + " end";
}

/// The storage bits of a real and of a text; a skipped value gives none. Only values of that
/// storage class reach the extra test, so a column of integers pays nothing for it.
std::string RealBit(const std::string& q, const TSkipped& skipped) {
  if (!skipped.InfiniteReals) return Bit(kRealBit);
  return "(case when abs(" + q + ") <= " + std::string(kMaxFiniteReal) + " then " + Bit(kRealBit) + " else 0 end)";
}

std::string TextBit(const std::string& q, const TSkipped& skipped) {
  if (!skipped.NonFiniteTexts) return Bit(kTextBit);
  return "(case when lower(trim(" + q +
         ")) in ('inf', '+inf', '-inf', 'infinity', '+infinity', '-infinity', 'nan', '+nan', '-nan') then 0 else " +
         Bit(kTextBit) + " end)";
}

// SQLite writes a real with up to 15 significant digits (an exponent outside 1e-4 to 1e15). A
// real that this text reads back as exactly needs no more decimals than the text shows; the
// reader may write it shorter, never longer. Any other real only a double holds exactly.

/// Whether the real q reads back from SQLite's text of it, written without an exponent.
std::string ExactRealText(const std::string& q) {
  return "abs(" + q + ") < 1e15 and (abs(" + q + ") >= 1e-4 or " + q + " = 0) and cast(cast(" + q +
         " as text) as real) = " + q;
}

/// The decimals of SQLite's text of the real q: its length less the integer part, the point and,
/// for a value between -1 and 0, the sign the integer part lacks.
std::string RealTextScale(const std::string& q) {
  return "length(cast(" + q + " as text)) - length(cast(" + q + " as integer)) - 1 - (" + q + " > -1 and " + q +
         " < 0)";
}

/// The aggregate expression of a fact about the quoted column q, leaving out what skipped names.
std::string AggregateOf(TFact fact, const std::string& q, const TSkipped& skipped) {
  switch (fact) {
  case TFact::Storage:
    return "sum(distinct case typeof(" + q + ") when 'integer' then " + Bit(kIntegerBit) + " when 'real' then " +
           RealBit(q, skipped) + " when 'text' then " + TextBit(q, skipped) + " when 'blob' then " + Bit(kBlobBit) +
           " else 0 end)";
  case TFact::MinInteger:
    return "min(" + OfType(q, "integer", q) + ")";
  case TFact::MaxInteger:
    return "max(" + OfType(q, "integer", q) + ")";
  case TFact::MaxRealAbs:
    return "max(" + OfMeasuredReal(q, skipped, "abs(" + q + ")") + ")";
  case TFact::MinRealAbs:
    return "min(case when " + IsMeasuredReal(q, skipped) + " and " + q + " <> 0 then abs(" + q + ") end)";
  case TFact::MaxRealScale:
    return "max(" +
           OfMeasuredReal(q, skipped,
                          "case when " + ExactRealText(q) + " then " + RealTextScale(q) + " else " +
                              rtl::IntToStr(kInexactScale) + " end") +
           ")";
  case TFact::MaxChars:
    // length() counts characters up to a NUL; a text holding one counts its bytes, never fewer.
    return "max(case typeof(" + q + ") when 'text' then case when instr(" + q + ", char(0)) > 0 then length(cast(" + q +
           " as blob)) else length(" + q + ") end when 'integer' then length(" + q +
           ") when 'real' then case when cast(cast(" + q + " as text) as real) = " + q + " then length(" + q +
           ") else " + rtl::IntToStr(kLongestRealText) + " end end)";
  }
  return {};
}

double ToDouble(const std::string& text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size())
    throw rtl::EConvertError("'" + text + "' is not a valid floating point value");
  return value;
}

template <typename T>
void KeepLeast(std::optional<T>& kept, T value) {
  if (!kept || value < *kept) kept = value;
}

template <typename T>
void KeepLargest(std::optional<T>& kept, T value) {
  if (!kept || value > *kept) kept = value;
}

/// Adds what one step measured of a fact to what the steps before it measured.
void Apply(TFact fact, const std::string& value, TSqliteColumnProfile& profile) {
  switch (fact) {
  case TFact::Storage: {
    const auto bits = rtl::StrToInt(value);
    profile.HasIntegers |= (bits & kIntegerBit) != 0;
    profile.HasReals |= (bits & kRealBit) != 0;
    profile.HasTexts |= (bits & kTextBit) != 0;
    profile.HasBlobs |= (bits & kBlobBit) != 0;
    break;
  }
  case TFact::MinInteger:
    KeepLeast(profile.MinInteger, rtl::StrToInt64(value));
    break;
  case TFact::MaxInteger:
    KeepLargest(profile.MaxInteger, rtl::StrToInt64(value));
    break;
  case TFact::MaxRealAbs:
    KeepLargest(profile.MaxRealAbs, ToDouble(value));
    break;
  case TFact::MinRealAbs:
    KeepLeast(profile.MinRealAbs, ToDouble(value));
    break;
  case TFact::MaxRealScale: {
    const int scale = rtl::StrToInt(value);
    profile.HasInexactReals |= scale >= kInexactScale;
    if (profile.HasInexactReals)
      profile.MaxRealScale.reset();
    else
      KeepLargest(profile.MaxRealScale, scale);
    break;
  }
  case TFact::MaxChars:
    KeepLargest(profile.MaxChars, rtl::StrToInt64(value));
    break;
  }
}

struct TAggregate {
  std::size_t column;
  TFact fact;
  TSkipped skipped;
};

/// Runs one query over from (with its where clause) for the aggregates and applies their values
/// to the profiles; with counted, the query also counts the rows it measured, which it returns.
std::int64_t RunPass(dac::Connection& connection, const std::string& from, const std::vector<std::string>& quoted,
                     const std::vector<TAggregate>& aggregates, std::vector<TSqliteColumnProfile>& profiles,
                     bool counted) {
  std::string sql = counted ? "select count(*)" : "select ";
  for (std::size_t i = 0; i < aggregates.size(); ++i)
    sql += (i > 0 || counted ? ", " : "") +
           AggregateOf(aggregates[i].fact, quoted[aggregates[i].column], aggregates[i].skipped);
  dac::Query query(connection);
  query.SetSQL(sql + " from " + from);
  query.Open();
  const std::size_t first = counted ? 1 : 0;
  for (std::size_t i = 0; i < aggregates.size(); ++i)
    if (!query.IsNull(first + i)) Apply(aggregates[i].fact, query.AsString(first + i), profiles[aggregates[i].column]);
  return counted ? rtl::StrToInt64(query.AsString(0)) : 0;
}

/// The aggregates of every fact the rooms ask about.
std::vector<TAggregate> AggregatesFor(const std::vector<TMysqlColumnRoom>& rooms) {
  std::vector<TAggregate> aggregates;
  for (std::size_t c = 0; c < rooms.size(); ++c) {
    for (const TFact fact : FactsFor(rooms[c])) aggregates.push_back({c, fact, SkippedBy(rooms[c].Kind)});
  }
  return aggregates;
}

/// Measures the rows of from that the where clause keeps, in groups of aggregates; returns how
/// many rows that were.
std::int64_t MeasureRows(dac::Connection& connection, const std::string& from, const std::vector<std::string>& quoted,
                         const std::vector<TAggregate>& aggregates, std::vector<TSqliteColumnProfile>& profiles) {
  std::int64_t rows = 0;
  std::size_t start = 0;
  do {
    const std::size_t end = std::min(aggregates.size(), start + kMaxAggregatesPerQuery);
    rows += RunPass(connection, from, quoted, {aggregates.begin() + start, aggregates.begin() + end}, profiles,
                    start == 0);
    start = end;
  } while (start < aggregates.size());
  return rows;
}

std::vector<std::string> Quoted(const std::vector<std::string>& columns) {
  const TSqliteDBHelper helper;
  std::vector<std::string> quoted;
  for (const auto& column : columns) quoted.push_back(helper.QuoteRawName(column));
  return quoted;
}

/// The name of the table's row key that no column takes for itself; none when all three do.
std::optional<std::string> RowKeyName(const std::vector<std::string>& columns) {
  for (const char* name : {"rowid", "_rowid_", "oid"}) {
    const bool taken = std::any_of(columns.begin(), columns.end(),
                                   [&](const std::string& column) { return rtl::SameText(column, name); });
    if (!taken) return std::string(name);
  }
  return std::nullopt;
}

std::int64_t CountRows(dac::Connection& connection, const std::string& table) {
  dac::Query query(connection);
  query.SetSQL("select count(*) from " + table);
  query.Open();
  return rtl::StrToInt64(query.AsString(0));
}

/// The key of the last of the next stepRows rows after the key after (all from the first row
/// when none); none when no row follows. Raises for a table without row keys.
std::optional<std::int64_t> StepEnd(dac::Connection& connection, const std::string& table, const std::string& key,
                                    std::optional<std::int64_t> after, std::int64_t stepRows) {
  dac::Query query(connection);
  query.SetSQL("select max(k) from (select " + key + " as k from " + table +
               (after ? " where " + key + " > " + rtl::IntToStr(*after) : std::string()) + " order by " + key +
               " limit " + rtl::IntToStr(stepRows) + ")");
  query.Open();
  if (query.IsNull(0)) return std::nullopt;
  return rtl::StrToInt64(query.AsString(0));
}

} // namespace

std::vector<TSqliteColumnProfile> MeasureSqliteColumns(dac::Connection& connection, const std::string& table,
                                                       const std::vector<std::string>& columns,
                                                       const std::vector<TMysqlColumnRoom>& rooms,
                                                       const TMeasureProgress& progress, std::int64_t stepRows) {
  const std::string from = TSqliteDBHelper().QuoteRawName(table);
  const std::vector<std::string> quoted = Quoted(columns);
  const std::vector<TAggregate> aggregates = AggregatesFor(rooms);
  std::vector<TSqliteColumnProfile> profiles(columns.size());
  if (aggregates.empty()) return profiles;
  const std::int64_t rows = CountRows(connection, from);
  const std::optional<std::string> key = RowKeyName(columns);
  std::optional<std::int64_t> end;
  try {
    if (key) end = StepEnd(connection, from, *key, std::nullopt, stepRows);
  } catch (const rtl::EDatabaseError&) {
    // A view or a table without row keys: measured in one step.
  }
  if (!end) {
    progress(MeasureRows(connection, from, quoted, aggregates, profiles), rows);
    return profiles;
  }
  // Steps of stepRows rows in the order of their keys, each read once.
  std::int64_t measured = 0;
  std::optional<std::int64_t> after;
  while (end) {
    const std::string range = (after ? *key + " > " + rtl::IntToStr(*after) + " and " : std::string()) + *key +
                              " <= " + rtl::IntToStr(*end);
    measured += MeasureRows(connection, from + " where " + range, quoted, aggregates, profiles);
    progress(measured, rows);
    after = end;
    end = StepEnd(connection, from, *key, after, stepRows);
  }
  return profiles;
}

std::vector<TSqliteColumnProfile> MeasureSqliteQueryColumns(dac::Connection& connection, const std::string& sql,
                                                            const std::vector<std::string>& columns,
                                                            const std::vector<TMysqlColumnRoom>& rooms) {
  std::vector<TSqliteColumnProfile> profiles(columns.size());
  // The line break ends a comment on the query's last line.
  MeasureRows(connection, "(" + sql + "\n)", Quoted(columns), AggregatesFor(rooms), profiles);
  return profiles;
}
