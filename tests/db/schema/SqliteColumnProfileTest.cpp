/*
 * Checks MeasureSqliteColumns and MeasureSqliteQueryColumns. For each requested room, these scan a
 * SQLite column and return a TSqliteColumnProfile: the storage classes seen, the integer range,
 * the absolute real range, the real scale, an inexact flag and a character count. Each case writes
 * values to a one-column table. It measures them three ways: in one pass, in steps of two rows,
 * and through a query reading the rows in reverse. All three must give the same text made by
 * Described. Further tests cover a temporary table of the same name and a 600-column table of
 * reals.
 */
#include "db/schema/SqliteColumnProfile.h"

#include "platform/dac/Connection.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

/// Every field of a profile, unmeasured ones as "-", reals with all their digits; a zero without its
/// sign, which no type depends on (which of 0.0 and -0.0 stands for the largest depends on the order
/// of the rows).
std::string Described(const TSqliteColumnProfile& p) {
  // An absent integer prints as "-", so an unmeasured fact differs from a measured zero.
  const auto integer = [](const std::optional<std::int64_t>& v) { return v ? std::to_string(*v) : std::string("-"); };
  const auto real = [](const std::optional<double>& v) {
    if (!v) return std::string("-");
    // 40 characters hold any %.17g rendering of a double, whose longest form is around 24
    // characters, such as -2.2250738585072014e-308.
    char text[40];
    // With 17 significant digits every double prints distinctly, so 0.1 shows as
    // 0.10000000000000001. Adding 0.0 turns -0.0 into +0.0 under default rounding, so both zeros
    // print as 0.
    std::snprintf(text, sizeof text, "%.17g", *v + 0.0);
    return std::string(text);
  };
  // The flag letters follow in the fixed order I, R, T, B and are all left out when nothing but
  // nulls was seen. The case "(null), (null)" therefore gives a text starting with " int".
  return std::string(p.HasIntegers ? "I" : "") + (p.HasReals ? "R" : "") + (p.HasTexts ? "T" : "") +
         (p.HasBlobs ? "B" : "") + " int " + integer(p.MinInteger) + ".." + integer(p.MaxInteger) + " abs " +
         real(p.MinRealAbs) + ".." + real(p.MaxRealAbs) + " scale " +
         (p.MaxRealScale ? std::to_string(*p.MaxRealScale) : "-") + (p.HasInexactReals ? " inexact" : "") + " chars " +
         integer(p.MaxChars);
}

// A room with only its Kind set to Measured and every other field left at its default. In the
// expectations it reports the flags, the integer range and the character count, but no real facts.
TMysqlColumnRoom MeasuredRoom() {
  TMysqlColumnRoom room;
  room.Kind = TMysqlColumnRoom::TKind::Measured;
  return room;
}

// The room types a column is measured for, each asking its own facts (longtext only the storage
// classes, decimal(40,25) the smallest real instead of every real's decimals).
const std::vector<TMysqlColumnRoom> kRooms = {
    TMysqlColumnRoom::Of("varchar(5)"), TMysqlColumnRoom::Of("decimal(10,2)"),
    TMysqlColumnRoom::Of("bigint"),     TMysqlColumnRoom::Of("double"),
    TMysqlColumnRoom::Of("datetime"),   TMysqlColumnRoom::Of("decimal(40,25)"),
    TMysqlColumnRoom::Of("longtext"),   MeasuredRoom(),
};

// values is pasted verbatim after "insert into t (c) values", so it holds one parenthesised row
// per value.
struct Case {
  std::string values;
  /// The profile for each room of kRooms, in order.
  std::vector<std::string> profiles;
};

class SqliteColumnProfileTest : public ::testing::Test {
protected:
  /// The profiles of column c of table t (made of values, one row each) for every room of
  /// kRooms: measured in one step, in steps of two rows, and as the column of a query.
  void ExpectProfiles(const Case& c) {
    // ExpectProfiles runs once per case on the same file, so the table from the previous case must
    // go first.
    sqlite_.ExecSQL("drop table if exists t");
    // Column c has no declared type, so SQLite stores each value in the class it was written with.
    // Without this, the storage flags under test would be collapsed.
    sqlite_.ExecSQL("create table t (c)");
    sqlite_.ExecSQL("insert into t (c) values " + c.values);
    // The same column is named once per room, so result index i belongs to kRooms[i].
    const std::vector<std::string> columns(kRooms.size(), "c");
    // The measurement reports progress through this callback, which these tests ignore.
    const auto none = [](std::int64_t, std::int64_t) {};
    const auto whole = MeasureSqliteColumns(sqlite_, "t", columns, kRooms, none);
    // Two rows per step splits the five-row cases into three steps, and every step's facts must
    // merge into the one-pass result.
    const auto stepped = MeasureSqliteColumns(sqlite_, "t", columns, kRooms, none, 2);
    // The query reads the rows in reverse rowid order, so a profile that depended on row order
    // would fail here.
    const auto query = MeasureSqliteQueryColumns(sqlite_, "select c from t order by rowid desc", columns, kRooms);
    // In the expectations, room 0 (varchar(5)) gives only the character count. Rooms 1 and 2 give
    // the integer range, the largest absolute real and either a scale or the inexact flag. Room 3
    // gives only the integer range, and rooms 4 and 6 give only the flags. Room 5 gives the
    // integer range plus the smallest and largest absolute reals. Room 7 gives the integer range
    // and the character count.
    for (std::size_t i = 0; i < kRooms.size(); ++i) {
      // The room index is traced, so a failing comparison names which of the eight rooms went
      // wrong.
      SCOPED_TRACE("room " + std::to_string(i));
      EXPECT_EQ(Described(whole[i]), c.profiles[i]);
      EXPECT_EQ(Described(stepped[i]), c.profiles[i]);
      EXPECT_EQ(Described(query[i]), c.profiles[i]);
    }
  }

  testsupport::TempDir dir_;
  dac::Connection sqlite_ = dbtest::ConnectSqliteFile(dir_, "source.db");
};

TEST_F(SqliteColumnProfileTest, HostileValuesGiveTheProfileOfTheirStorage) {
  // Take the row (1), (2.5), ('abc'), a blob and a null. The flags read IRTB. varchar(5) gets
  // chars 3 from 'abc' alone. decimal(10,2) gets int 1..1, largest absolute real 2.5 and scale 1.
  // decimal(40,25) gets 2.5..2.5 and no scale. An empty string counts as zero characters where
  // nulls give none. 9e999 and -9e999 overflow to infinities, and the expected real range and
  // scale stay those of 2.5. In the 'Inf' text case, rooms 1, 2, 3 and 5 show no storage flag at
  // all.
  const Case cases[] = {
      {"(null), (''), (null)",
       {"T int -..- abs -..- scale - chars 0", "T int -..- abs -..- scale - chars -",
        "T int -..- abs -..- scale - chars -", "T int -..- abs -..- scale - chars -",
        "T int -..- abs -..- scale - chars -", "T int -..- abs -..- scale - chars -",
        "T int -..- abs -..- scale - chars -", "T int -..- abs -..- scale - chars 0"}},
      {"(null), (null)",
       {" int -..- abs -..- scale - chars -", " int -..- abs -..- scale - chars -",
        " int -..- abs -..- scale - chars -", " int -..- abs -..- scale - chars -",
        " int -..- abs -..- scale - chars -", " int -..- abs -..- scale - chars -",
        " int -..- abs -..- scale - chars -", " int -..- abs -..- scale - chars -"}},
      {"(1), (2.5), ('abc'), (x'00ff'), (null)",
       {"IRTB int -..- abs -..- scale - chars 3", "IRTB int 1..1 abs -..2.5 scale 1 chars -",
        "IRTB int 1..1 abs -..2.5 scale 1 chars -", "IRTB int 1..1 abs -..- scale - chars -",
        "IRTB int -..- abs -..- scale - chars -", "IRTB int 1..1 abs 2.5..2.5 scale - chars -",
        "IRTB int -..- abs -..- scale - chars -", "IRTB int 1..1 abs -..- scale - chars 3"}},
      {"(9223372036854775807), (-9223372036854775808), (0)",
       {"I int -..- abs -..- scale - chars 20",
        "I int -9223372036854775808..9223372036854775807 abs -..- scale - chars -",
        "I int -9223372036854775808..9223372036854775807 abs -..- scale - chars -",
        "I int -9223372036854775808..9223372036854775807 abs -..- scale - chars -",
        "I int -..- abs -..- scale - chars -",
        "I int -9223372036854775808..9223372036854775807 abs -..- scale - chars -",
        "I int -..- abs -..- scale - chars -",
        "I int -9223372036854775808..9223372036854775807 abs -..- scale - chars 20"}},
      {"(9007199254740993), (0.5), (-9007199254740992)",
       {"IR int -..- abs -..- scale - chars 17",
        "IR int -9007199254740992..9007199254740993 abs -..0.5 scale 1 chars -",
        "IR int -9007199254740992..9007199254740993 abs -..0.5 scale 1 chars -",
        "IR int -9007199254740992..9007199254740993 abs -..- scale - chars -", "IR int -..- abs -..- scale - chars -",
        "IR int -9007199254740992..9007199254740993 abs 0.5..0.5 scale - chars -",
        "IR int -..- abs -..- scale - chars -",
        "IR int -9007199254740992..9007199254740993 abs -..- scale - chars 17"}},
      {"(1e308), (-1e308), (1.7976931348623157e308), (-1.7976931348623157e308)",
       {"R int -..- abs -..- scale - chars 24", "R int -..- abs -..1.7976931348623157e+308 scale - inexact chars -",
        "R int -..- abs -..1.7976931348623157e+308 scale - inexact chars -", "R int -..- abs -..- scale - chars -",
        "R int -..- abs -..- scale - chars -", "R int -..- abs 1e+308..1.7976931348623157e+308 scale - chars -",
        "R int -..- abs -..- scale - chars -", "R int -..- abs -..- scale - chars 24"}},
      {"(9e999), (-9e999), (2.5)",
       {"R int -..- abs -..- scale - chars 24", "R int -..- abs -..2.5 scale 1 chars -",
        "R int -..- abs -..2.5 scale 1 chars -", "R int -..- abs -..- scale - chars -",
        "R int -..- abs -..- scale - chars -", "R int -..- abs 2.5..2.5 scale - chars -",
        "R int -..- abs -..- scale - chars -", "R int -..- abs -..- scale - chars 24"}},
      {"(-0.0), (0.0), (0)",
       {"IR int -..- abs -..- scale - chars 3", "IR int 0..0 abs -..0 scale 1 chars -",
        "IR int 0..0 abs -..0 scale 1 chars -", "IR int 0..0 abs -..- scale - chars -",
        "IR int -..- abs -..- scale - chars -", "IR int 0..0 abs -..0 scale - chars -",
        "IR int -..- abs -..- scale - chars -", "IR int 0..0 abs -..- scale - chars 3"}},
      {"(cast('-0.0' as real)), (-0.5), (-1.5), (100.0)",
       {"R int -..- abs -..- scale - chars 5", "R int -..- abs -..100 scale 1 chars -",
        "R int -..- abs -..100 scale 1 chars -", "R int -..- abs -..- scale - chars -",
        "R int -..- abs -..- scale - chars -", "R int -..- abs 0.5..100 scale - chars -",
        "R int -..- abs -..- scale - chars -", "R int -..- abs -..- scale - chars 5"}},
      {"(4.9e-324), (-2.2250738585072014e-308), (1e-310)",
       {"R int -..- abs -..- scale - chars 24", "R int -..- abs -..2.2250738585072014e-308 scale - inexact chars -",
        "R int -..- abs -..2.2250738585072014e-308 scale - inexact chars -", "R int -..- abs -..- scale - chars -",
        "R int -..- abs -..- scale - chars -",
        "R int -..- abs 4.9406564584124654e-324..2.2250738585072014e-308 scale - chars -",
        "R int -..- abs -..- scale - chars -", "R int -..- abs -..- scale - chars 24"}},
      {"(0.1), (0.30000000000000004), (1234567.125)",
       {"R int -..- abs -..- scale - chars 24", "R int -..- abs -..1234567.125 scale - inexact chars -",
        "R int -..- abs -..1234567.125 scale - inexact chars -", "R int -..- abs -..- scale - chars -",
        "R int -..- abs -..- scale - chars -", "R int -..- abs 0.10000000000000001..1234567.125 scale - chars -",
        "R int -..- abs -..- scale - chars -", "R int -..- abs -..- scale - chars 24"}},
      {"(123.456789012345), (0.0001), (0.00009999999999999999), (99999999999999.9)",
       {"R int -..- abs -..- scale - chars 24", "R int -..- abs -..99999999999999.906 scale - inexact chars -",
        "R int -..- abs -..99999999999999.906 scale - inexact chars -", "R int -..- abs -..- scale - chars -",
        "R int -..- abs -..- scale - chars -",
        "R int -..- abs 9.9999999999999991e-05..99999999999999.906 scale - chars -",
        "R int -..- abs -..- scale - chars -", "R int -..- abs -..- scale - chars 24"}},
      {"(1e15), (999999999999999.0), (-123456789.12345678)",
       {"R int -..- abs -..- scale - chars 24", "R int -..- abs -..1000000000000000 scale - inexact chars -",
        "R int -..- abs -..1000000000000000 scale - inexact chars -", "R int -..- abs -..- scale - chars -",
        "R int -..- abs -..- scale - chars -", "R int -..- abs 123456789.12345678..1000000000000000 scale - chars -",
        "R int -..- abs -..- scale - chars -", "R int -..- abs -..- scale - chars 24"}},
      {"(0.000123456789012345), (1e-4), (12.5)",
       {"R int -..- abs -..- scale - chars 20", "R int -..- abs -..12.5 scale 18 chars -",
        "R int -..- abs -..12.5 scale 18 chars -", "R int -..- abs -..- scale - chars -",
        "R int -..- abs -..- scale - chars -", "R int -..- abs 0.0001..12.5 scale - chars -",
        "R int -..- abs -..- scale - chars -", "R int -..- abs -..- scale - chars 20"}},
      {"(cast(x'61006263' as text)), ('abc'), (cast(x'00' as text))",
       {"T int -..- abs -..- scale - chars 4", "T int -..- abs -..- scale - chars -",
        "T int -..- abs -..- scale - chars -", "T int -..- abs -..- scale - chars -",
        "T int -..- abs -..- scale - chars -", "T int -..- abs -..- scale - chars -",
        "T int -..- abs -..- scale - chars -", "T int -..- abs -..- scale - chars 4"}},
      {"(x''), (x'00'), (x'ff00ff')",
       {"B int -..- abs -..- scale - chars -", "B int -..- abs -..- scale - chars -",
        "B int -..- abs -..- scale - chars -", "B int -..- abs -..- scale - chars -",
        "B int -..- abs -..- scale - chars -", "B int -..- abs -..- scale - chars -",
        "B int -..- abs -..- scale - chars -", "B int -..- abs -..- scale - chars -"}},
      {"('\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80'), (cast(x'80c3a9ff41' as text)), (cast(x'c3' as text))",
       {"T int -..- abs -..- scale - chars 4", "T int -..- abs -..- scale - chars -",
        "T int -..- abs -..- scale - chars -", "T int -..- abs -..- scale - chars -",
        "T int -..- abs -..- scale - chars -", "T int -..- abs -..- scale - chars -",
        "T int -..- abs -..- scale - chars -", "T int -..- abs -..- scale - chars 4"}},
      {"('007'), (' 12 '), ('1e3'), ('-0.0')",
       {"T int -..- abs -..- scale - chars 4", "T int -..- abs -..- scale - chars -",
        "T int -..- abs -..- scale - chars -", "T int -..- abs -..- scale - chars -",
        "T int -..- abs -..- scale - chars -", "T int -..- abs -..- scale - chars -",
        "T int -..- abs -..- scale - chars -", "T int -..- abs -..- scale - chars 4"}},
      {"('Inf'), (' -INFINITY '), ('nan'), ('+NaN')",
       {"T int -..- abs -..- scale - chars 11", " int -..- abs -..- scale - chars -",
        " int -..- abs -..- scale - chars -", " int -..- abs -..- scale - chars -",
        "T int -..- abs -..- scale - chars -", " int -..- abs -..- scale - chars -",
        "T int -..- abs -..- scale - chars -", "T int -..- abs -..- scale - chars 11"}},
      {"('inf'), (cast(x'696e6600' as text)), ('in f'), (7)",
       {"IT int -..- abs -..- scale - chars 4", "IT int 7..7 abs -..- scale - chars -",
        "IT int 7..7 abs -..- scale - chars -", "IT int 7..7 abs -..- scale - chars -",
        "IT int -..- abs -..- scale - chars -", "IT int 7..7 abs -..- scale - chars -",
        "IT int -..- abs -..- scale - chars -", "IT int 7..7 abs -..- scale - chars 4"}},
      {"(7), ('2024-01-02'), (3.25)",
       {"IRT int -..- abs -..- scale - chars 10", "IRT int 7..7 abs -..3.25 scale 2 chars -",
        "IRT int 7..7 abs -..3.25 scale 2 chars -", "IRT int 7..7 abs -..- scale - chars -",
        "IRT int -..- abs -..- scale - chars -", "IRT int 7..7 abs 3.25..3.25 scale - chars -",
        "IRT int -..- abs -..- scale - chars -", "IRT int 7..7 abs -..- scale - chars 10"}},
      {"(1.25), (-0.125), (123456.789)",
       {"R int -..- abs -..- scale - chars 10", "R int -..- abs -..123456.789 scale 3 chars -",
        "R int -..- abs -..123456.789 scale 3 chars -", "R int -..- abs -..- scale - chars -",
        "R int -..- abs -..- scale - chars -", "R int -..- abs 0.125..123456.789 scale - chars -",
        "R int -..- abs -..- scale - chars -", "R int -..- abs -..- scale - chars 10"}},
      {"(100000000000000.5), (5e-5)",
       {"R int -..- abs -..- scale - chars 24", "R int -..- abs -..100000000000000.5 scale - inexact chars -",
        "R int -..- abs -..100000000000000.5 scale - inexact chars -", "R int -..- abs -..- scale - chars -",
        "R int -..- abs -..- scale - chars -",
        "R int -..- abs 5.0000000000000002e-05..100000000000000.5 scale - chars -",
        "R int -..- abs -..- scale - chars -", "R int -..- abs -..- scale - chars 24"}},
  };
  // Every case rebuilds the table and runs all three measuring paths, under a trace of its values
  // text.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.values);
    ExpectProfiles(c);
  }
}

// A table whose reals need their texts in more fields than one query reads: each column still
// gets the decimals of its own reals.
// A temporary table of the same name, which the bare name finds first, is not measured in place
// of the file's table.
TEST_F(SqliteColumnProfileTest, TheFilesTableIsMeasuredBesideATemporaryTableOfItsName) {
  // The file's table holds 'ab', two characters, while the temporary one below holds eleven.
  sqlite_.ExecSQL("create table t (c)");
  sqlite_.ExecSQL("insert into t (c) values ('ab')");
  sqlite_.ExecSQL("create temp table t (c)");
  // The insert names temp.t explicitly; a bare t already resolves to the temporary table, which
  // SQLite searches first.
  sqlite_.ExecSQL("insert into temp.t (c) values ('longer text')");
  const auto profiles = MeasureSqliteColumns(sqlite_, "t", {"c"}, {TMysqlColumnRoom::Of("varchar(5)")},
                                             [](std::int64_t, std::int64_t) {});
  // A count of 2 proves the file's table was read and not the temporary one.
  EXPECT_EQ(Described(profiles[0]), "T int -..- abs -..- scale - chars 2");
}

TEST_F(SqliteColumnProfileTest, TheRealsOfEveryColumnOfAVeryWideTableAreMeasured) {
  // 600 columns of reals whose texts exceed what one query reads, per the comment above the
  // earlier test.
  constexpr int kColumns = 600;
  std::string definitions;
  std::string values;
  std::vector<std::string> columns;
  for (int i = 0; i < kColumns; ++i) {
    columns.push_back("c" + std::to_string(i));
    // Each column is left untyped, like t.c above, so the written reals stay reals.
    definitions += (i > 0 ? ", " : "") + columns.back();
    // Column i gets "1." followed by i % 7 zeros and a 5. For example, i = 0 gives 1.5 and i = 3
    // gives 1.0005.
    values += (i > 0 ? ", 1." : "1.") + std::string(static_cast<std::size_t>(i % 7), '0') + "5";
  }
  sqlite_.ExecSQL("create table wide (" + definitions + ")");
  // Two identical rows, so each column's scale comes out the same however the rows are read.
  sqlite_.ExecSQL("insert into wide values (" + values + "), (" + values + ")");
  // Every column gets decimal(10,2), the room that reports the real scale in the cases above.
  const std::vector<TMysqlColumnRoom> rooms(kColumns, TMysqlColumnRoom::Of("decimal(10,2)"));
  const auto profiles = MeasureSqliteColumns(sqlite_, "wide", columns, rooms, [](std::int64_t, std::int64_t) {});
  for (int i = 0; i < kColumns; ++i) {
    SCOPED_TRACE(columns[static_cast<std::size_t>(i)]);
    // The expected scale is the number of decimals written: i = 3 gives 1.0005, so 3 zeros plus
    // the 5 makes 4.
    EXPECT_EQ(profiles[static_cast<std::size_t>(i)].MaxRealScale, i % 7 + 1);
  }
}

} // namespace
