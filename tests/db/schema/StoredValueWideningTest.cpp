#include "db/schema/StoredValueWidening.h"

#include "base/log/Log.h"
#include "base/log/MemoryLogAppender.h"
#include "db/dialects/SqliteDBHelper.h"
#include "db/schema/DBFieldTypeMap.h"
#include "db/schema/SqliteDBDictionary.h"
#include "db/schema/TableInfo.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class StoredValueWideningTest : public ::testing::Test {
protected:
  StoredValueWideningTest() {
    map_.SelectSourceDBType("SQLite");
    map_.SelectDestDBType("MySQL");
    dictionary_.SetConnection(sqlite_);
  }

  /// The description of table with its declared types widened to what it stores.
  std::unique_ptr<TTableInfo> Widened(const std::string& table) {
    auto info = dictionary_.GetTableInfo("", table);
    WidenToStoredValues(sqlite_, table, *info, map_);
    return info;
  }

  void Exec(const std::string& sql) { sqlite_.ExecSQL(sql); }

  testsupport::TempDir dir_;
  dac::Connection sqlite_ = dbtest::ConnectSqliteFile(dir_, "source.db");
  TSqliteDBHelper helper_;
  TSqliteDBDictionary dictionary_;
  TDBFieldTypeMap map_;
};

// Names are raw: "[t]" is a table of its own beside "t", and a column may hold any quote.
TEST_F(StoredValueWideningTest, MeasuresTheTableAndColumnsOfExactlyTheirNames) {
  const std::string column = "a`b]\"c";
  for (const std::string table : {"t", "[t]"}) {
    Exec("create table " + helper_.QuoteRawName(table) + " (" + helper_.QuoteRawName(column) + " varchar(5))");
  }
  Exec("insert into [t] values ('short')");
  Exec("insert into `[t]` values ('" + std::string(12, 'x') + "')");
  EXPECT_EQ(Widened("[t]")->ColumnTypes.Values(column), "varchar(12)");
  EXPECT_EQ(Widened("t")->ColumnTypes.Values(column), "varchar(5)");
}

// A table too wide for one query's result columns is measured in groups of columns; each
// measure still reaches its own column.
TEST_F(StoredValueWideningTest, EveryColumnOfAVeryWideTableIsMeasured) {
  constexpr int kColumns = 1100;
  std::string columns;
  std::string values;
  for (int i = 0; i < kColumns; ++i) {
    columns += std::string(i > 0 ? ", " : "") + "c" + std::to_string(i) + " varchar(1)";
    values += std::string(i > 0 ? ", " : "") + "'" + std::string(i % 100 == 99 ? 2 : 1, 'x') + "'";
  }
  Exec("create table wide (" + columns + ")");
  Exec("insert into wide values (" + values + ")");
  const auto info = Widened("wide");
  for (int i = 0; i < kColumns; ++i) {
    SCOPED_TRACE("c" + std::to_string(i));
    EXPECT_EQ(info->ColumnTypes.Values("c" + std::to_string(i)), i % 100 == 99 ? "varchar(2)" : "varchar(1)");
  }
}

// Other kinds than a MySQL table made from a SQLite one keep the declared types untouched.
TEST_F(StoredValueWideningTest, OnlyASqliteToMysqlMapWidens) {
  Exec("create table t (c varchar(2))");
  Exec("insert into t values ('too long')");
  map_.SelectDestDBType("SQLite");
  EXPECT_EQ(Widened("t")->ColumnTypes.Values("c"), "varchar(2)");
}

// A column without a type of its own is created by what it holds, measured over the whole
// column; a declared type keeps its mapping.
TEST_F(StoredValueWideningTest, ColumnsWithoutATypeOfTheirOwnAreCreatedByWhatTheyHold) {
  struct Case {
    std::string declared;
    std::string values;
    std::string created;
  };
  const std::string longText = "'" + std::string(769, 'x') + "'";
  const Case cases[] = {
      {"", "(1), (-7), (null)", "bigint"},
      {"", "(1), (2.5)", "double"},
      {"", "(42), ('txt'), (3.25)", "varchar(4)"},
      {"", "('a'), (x'00ff')", "longblob"},
      {"", "('" + std::string(768, 'x') + "')", "varchar(768)"},
      {"", "(" + longText + ")", "longtext"},
      {"", "(1), (9e999), (-9e999)", "bigint"},
      {"whatever", "(7)", "bigint"},
      {"whatever", "('seven')", "varchar(5)"},
      {"", "(null)", ""},
      {"integer", "(7)", ""},
      {"text", "(7)", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.declared + ": " + c.values.substr(0, 40));
    Exec("drop table if exists t");
    Exec("create table t (c " + c.declared + ")");
    Exec("insert into t values " + c.values);
    auto info = dictionary_.GetTableInfo("", "t");
    const rtl::StringList created = WidenToStoredValues(sqlite_, "t", *info, map_);
    EXPECT_EQ(created.Values("c"), c.created);
  }
}

// A unique text column whose type carries no key gets a varchar of its longest value while a key
// can hold it; a column of longer values keeps its type, so its index is not carried.
TEST_F(StoredValueWideningTest, UniqueTextColumnsAreSizedForTheirKey) {
  Exec("create table u (id integer primary key, name text unique, a text, b varchar(300), big text unique, "
       "unique (a, b))");
  Exec("insert into u (name, a, b, big) values ('abc', 'x', '" + std::string(384, 'y') + "', '" +
       std::string(769, 'z') + "'), ('de', 'xx', null, 'z')");
  auto info = dictionary_.GetTableInfo("", "u");
  const rtl::StringList created = WidenToStoredValues(sqlite_, "u", *info, map_);
  EXPECT_EQ(created.Text(), "name=varchar(3)\na=varchar(2)\nb=varchar(384)\n");
}

// Values no MySQL number holds (the infinities, NaN as the text SQLite keeps it) neither stop the
// measure nor choose a numeric column's type: the writer rejects their rows instead.
TEST_F(StoredValueWideningTest, InfinitiesAndNanLeaveANumericColumnsTypeAsItIs) {
  Exec("create table n (amount numeric(6,2), ratio real, qty integer)");
  Exec("insert into n values (1.5, 0.5, 1), (9e999, -9e999, 9e999), ('NaN', 'nan', '-Inf'), (-2.25, 1, 2)");
  const auto info = Widened("n");
  EXPECT_EQ(info->ColumnTypes.Text(), "amount=numeric(6,2)\nratio=real\nqty=integer\n");
}

// Measured in steps of a few rows, hostile values give the types one step over the whole table
// gives, and every step logs how far the measure got. Tables without row keys of their own (a
// WITHOUT ROWID table, one whose columns take every name of the key) take one step.
TEST_F(StoredValueWideningTest, MeasuringInStepsGivesTheTypesOfOneStepAndLogsItsProgress) {
  const std::string columns = "t varchar(3), n numeric(6,2), i integer, r real, u, k text unique";
  const std::string rows =
      "(null, 1.5, 9223372036854775807, 0.1, 1, ''), "
      "('', 9e999, -9223372036854775808, 1e-300, 2.5, null), "
      "('\xC3\xA9\xC3\xA9\xC3\xA9', 'NaN', null, 3.0, 'txt', 'xyz'), "
      "('a\xE2\x82\xAC\xF0\x9F\x98\x80', 0.30000000000000004, 0, -9e999, null, 'a\xE2\x82\xAC'), "
      "('abcd', 1234567.125, 42, 0.30000000000000004, x'00ff', 'long key text'), "
      "(null, null, -1, null, '', 'q'), "
      "('', 0.005, 7, 2.5, 7, 'z')";
  const struct {
    const char* table;
    std::string create;
    std::vector<std::string> logged;
  } cases[] = {
      {"h", "create table h (" + columns + ")",
       {"Measuring h: 3 of 7 rows", "Measuring h: 6 of 7 rows", "Measuring h: 7 of 7 rows"}},
      {"w", "create table w (" + columns + ", primary key (i)) without rowid", {"Measuring w: 6 of 6 rows"}},
      {"keys", "create table keys (" + columns + ", rowid, _rowid_, oid)", {"Measuring keys: 7 of 7 rows"}},
  };
  TMemoryLogAppender log;
  TLog::GetDefaultLogger().AddAppender(log);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    Exec(c.create);
    const std::string table = c.table;
    // The primary key of the table without row keys takes no NULL.
    Exec("insert into " + table + " (t, n, i, r, u, k) select * from (values " + rows + ") where " +
         (table == "w" ? "column3 is not null" : "1"));
    auto whole = dictionary_.GetTableInfo("", table);
    const rtl::StringList wholeCreated = WidenToStoredValues(sqlite_, table, *whole, map_);
    EXPECT_EQ(whole->ColumnTypes.Values("t"), "varchar(4)");
    log.Clear();
    auto stepped = dictionary_.GetTableInfo("", table);
    const rtl::StringList steppedCreated = WidenToStoredValues(sqlite_, table, *stepped, map_, 3);
    EXPECT_EQ(stepped->ColumnTypes.Text(), whole->ColumnTypes.Text());
    EXPECT_EQ(steppedCreated.Text(), wholeCreated.Text());
    rtl::StringList lines;
    lines.SetText(log.GetText());
    std::vector<std::string> logged;
    for (const std::string& line : lines.Items())
      if (line.find("Measuring ") != std::string::npos) logged.push_back(line.substr(line.find("Measuring ")));
    EXPECT_EQ(logged, c.logged);
  }
  TLog::GetDefaultLogger().RemoveAppender(log);
}

} // namespace
