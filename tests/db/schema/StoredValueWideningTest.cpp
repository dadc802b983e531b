#include "db/schema/StoredValueWidening.h"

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

} // namespace
