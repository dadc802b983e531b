#include "db/transfer/MysqlWriter.h"

#include "formats/TableStruct.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Params.h"
#include "platform/dac/Query.h"
#include "support/MysqlSchema.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"
#include "support/WriteRows.h"
#include "support/WriterCopy.h"
#include "support/WriterOfMethod.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A table of 300 columns, every kind of column among them, each value hostile to its kind (NULL
// beside the empty text, the largest integers, quotes, backslashes, NUL bytes, 4-byte UTF-8), is
// stored byte for byte by every write method, rows of many batches and one statement each.

namespace {

using dbtest::NullableRow;

constexpr int kColumns = 300;
constexpr int kRows = 700;

/// One kind of column: its SQLite and MySQL types and the values it cycles through, NULL as none.
struct ColumnKind {
  const char* sqliteType;
  const char* mysqlType;
  std::vector<std::optional<std::string>> values;
};

const std::vector<ColumnKind>& Kinds() {
  static const std::vector<ColumnKind> kinds = {
      {"integer", "bigint", {"0", "-1", "9223372036854775807", "-9223372036854775808", std::nullopt, "42"}},
      {"text", "decimal(30,10)",
       {"12345678901234567890.0123456789", "-0.0000000001", std::nullopt, "0.0000000000", "-99999999999999999999.9999999999"}},
      {"text", "varchar(16)",
       {"", std::nullopt, "it's", "a\"b", "back\\slash\\", "tab\tline\r\nend", "\xF0\x9F\x98\x80 four", "NULL", " "}},
      {"real", "double", {"0.5", "-2.25", std::nullopt, "1024.125", "-0.125"}},
      {"blob", "varbinary(8)", {std::string("a\0b", 3), "", std::nullopt, std::string("\xFF\x00\x27\x5C", 4), "x"}},
      {"text", "text", {std::nullopt, "", "'; drop table t; --", std::string(300, 'w'), "\\N"}},
  };
  return kinds;
}

std::string ColumnName(int column) { return "c" + std::to_string(column); }

const ColumnKind& KindOf(int column) { return Kinds()[static_cast<std::size_t>(column) % Kinds().size()]; }

/// The value of a row's column: each column steps through its kind's values from its own start.
std::optional<std::string> ValueOf(int row, int column) {
  const auto& values = KindOf(column).values;
  return values[static_cast<std::size_t>(row + column / static_cast<int>(Kinds().size())) % values.size()];
}

/// The table's column definitions after its key's, with the types type gives each kind.
std::string ColumnList(const std::string& key, const char* (*type)(const ColumnKind&)) {
  std::string list = key;
  for (int c = 0; c < kColumns; ++c) list += ", " + ColumnName(c) + " " + type(KindOf(c));
  return list;
}

std::string SelectAll(const std::string& table) {
  std::string columns = "id";
  for (int c = 0; c < kColumns; ++c) columns += ", " + ColumnName(c);
  return "select " + columns + " from " + table + " order by id";
}

class WideRows : public testing::Test {
protected:
  WideRows() : target_(schema_.Connect()) {
    source_.ExecSQL("create table src (" +
                    ColumnList("id integer primary key", [](const ColumnKind& k) { return k.sqliteType; }) + ")");
    std::string columns = "id", marks = ":id";
    for (int c = 0; c < kColumns; ++c) {
      columns += ", " + ColumnName(c);
      marks += ", :" + ColumnName(c);
    }
    dac::Query insert(source_);
    insert.SetSQL("insert into src (" + columns + ") values (" + marks + ")");
    dac::Params& params = insert.GetParams();
    for (int row = 0; row < kRows; ++row) {
      params[0].SetInt64(row);
      for (int c = 0; c < kColumns; ++c) {
        dac::Param& param = params[static_cast<std::size_t>(c) + 1];
        const auto value = ValueOf(row, c);
        if (!value)
          param.SetNull();
        else if (std::string_view(KindOf(c).sqliteType) == "blob")
          param.SetBlob(*value);
        else
          param.SetString(*value);
      }
      insert.Execute();
    }
    target_.ExecSQL("create table dst (" +
                    ColumnList("id bigint primary key", [](const ColumnKind& k) { return k.mysqlType; }) +
                    ") engine=InnoDB");
  }

  testsupport::TempDir dir_;
  dac::Connection source_ = dbtest::ConnectSqliteFile(dir_, "source.db");
  testsupport::MysqlSchema schema_;
  dac::Connection target_;
};

TEST_F(WideRows, AreStoredByteForByteByEveryWriteMethod) {
  const std::vector<NullableRow> expected = dbtest::SelectNullableRows(source_, SelectAll("src"));
  ASSERT_EQ(expected.size(), static_cast<std::size_t>(kRows));
  for (const char* method : {"", "batch_operate", "values_array", "one_by_one"}) {
    SCOPED_TRACE(std::string("method '") + method + "'");
    target_.ExecSQL("delete from dst");
    TTableStruct tableStruct;
    dbtest::DescribeMysqlTable(tableStruct, target_, "dst");
    tableStruct.Schema = schema_.Name();
    auto writer = std::string(method).empty() ? std::make_unique<TMysqlWriter>()
                                              : std::make_unique<dbtest::WriterOfMethodOn<TMysqlWriter>>(method);
    writer->SetTableStruct(tableStruct);
    writer->SetConnection(target_);

    const testsupport::WriterCopyOutcome outcome = testsupport::CopyThroughWriter(source_, SelectAll("src"), *writer);

    ASSERT_FALSE(outcome.lost) << outcome.message;
    EXPECT_EQ(outcome.written, kRows) << outcome.errorLog.substr(0, 400);
    EXPECT_EQ(outcome.rejected, 0);
    dac::Connection check = schema_.Connect();
    const std::vector<NullableRow> stored = dbtest::SelectNullableRows(check, SelectAll("dst"));
    ASSERT_EQ(stored.size(), expected.size());
    for (std::size_t row = 0; row < stored.size(); ++row)
      for (std::size_t column = 0; column < stored[row].size(); ++column)
        ASSERT_EQ(stored[row][column], expected[row][column]) << "row " << row << ", column " << column;
  }
}

// A record that gets no value for some columns stores NULL there, not the value an earlier row
// left in the same place of the statement's arrays, which later batches fill again.
TEST_F(WideRows, ColumnsARecordGotNoValueForAreNull) {
  constexpr int kPartialRow = 250;
  TTableStruct tableStruct;
  dbtest::DescribeMysqlTable(tableStruct, target_, "dst");
  tableStruct.Schema = schema_.Name();
  dbtest::WriterOfMethodOn<TMysqlWriter> writer("batch_operate");
  writer.SetTableStruct(tableStruct);
  writer.SetConnection(target_);
  writer.BeforeWork();
  for (int row = 0; row <= kPartialRow; ++row) {
    writer.BeginRecord();
    writer.SetValue(0, std::to_string(row));
    // The partial row gets values for the key and every third column only.
    for (int c = 0; c < kColumns; ++c)
      if (row != kPartialRow || c % 3 == 0) writer.SetValue(c + 1, "7");
    writer.Write();
  }
  writer.WriteRest();
  writer.AfterWork();

  dac::Connection check = schema_.Connect();
  const std::vector<NullableRow> stored = dbtest::SelectNullableRows(check, SelectAll("dst"));
  ASSERT_EQ(stored.size(), static_cast<std::size_t>(kPartialRow + 1));
  for (int c = 0; c < kColumns; ++c) {
    const auto& value = stored.back()[static_cast<std::size_t>(c) + 1];
    if (c % 3 == 0)
      EXPECT_TRUE(value.has_value()) << ColumnName(c);
    else
      EXPECT_FALSE(value.has_value()) << ColumnName(c) << " holds " << *value;
  }
}

} // namespace
