/*
 * Builds a table whose name and columns hold quote characters, blanks and placeholder look-alikes,
 * then checks that the statements of TSqlCreator store such values unchanged on a live connection.
 * Round keeps the column list, the table description, the creator and a dialect helper together,
 * and its constructor creates the table at once, so the table must not exist beforehand. Each
 * check either binds a row's values to the creator's parameters or turns rows into a script of
 * literal statements. It then reads the table back ordered by id and compares it value by value,
 * with NULL kept apart from text.
 */
#include "support/StatementRoundTrip.h"

#include "db/dialects/DBHelper.h"
#include "db/dialects/DBHelperFactory.h"
#include "db/sql/SqlCreator.h"
#include "formats/TableStruct.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"
#include "platform/dac/Script.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace dbtest {
namespace {

using dac::FieldType;
using Value = std::optional<std::string>; // nullopt: SQL NULL
using Row = std::vector<Value>;

// One column of the test table: its type text in the create statement for MySQL and for the other
// kind, and the field type given to the table description.
struct Column {
  std::string name;
  std::string mysqlType;
  std::string sqliteType;
  FieldType type;
};

/// Names that break statements built by concatenation: quote characters of both kinds, a
/// blank, a placeholder look-alike, a separator.
std::vector<Column> HostileColumns(const std::string& kind) {
  // For MySQL the name carries a backquote, otherwise a closing bracket, besides a single and a
  // double quote.
  const std::string quoteName = kind == "MySQL" ? "x'y\"z`w" : "x'y\"z]w";
  return {
      {"id", "bigint primary key", "integer primary key", FieldType::ftLargeint},
      {"Order Date", "datetime", "datetime", FieldType::ftDateTime},
      {quoteName, "longtext character set utf8mb4", "text", FieldType::ftString},
      {":p_x_0", "varchar(100) character set utf8mb4", "varchar(100)", FieldType::ftString},
      {"n;um", "bigint", "integer", FieldType::ftLargeint},
  };
}

std::string HostileTableName(const std::string& kind) {
  return kind == "MySQL" ? "we`ird 'tab\"le" : "we]ird 'tab\"le";
}

// The explicit length keeps the embedded NUL and everything after it; the constructor from a
// character pointer alone would stop at the first NUL.
const std::string Hostile = std::string("O'Brien \\ \\' \"q\" :p_x_0 :p_n_um_0 '&amp\r\n\0 \xF0\x9F\x98\x80 end", 51);

/// Rows of values for the columns above, as text (dates in the column's format).
std::vector<Row> HostileRows() {
  // The last column holds the largest and the smallest 64-bit signed values. The fourth value of
  // the second row looks like the tail of a statement, which would run as code if it were pasted
  // in unquoted.
  return {
      {"1", "2021-03-05 14:07:09", Hostile, ":p_id_0", "9223372036854775807"},
      {"2", "1999-12-31 23:59:59", "\\", "', 1); drop table x; --", "-9223372036854775808"},
      {"3", "2000-02-29 00:00:00", "\xF0\x9D\x84\x9E", "", "0"},
  };
}

class Round {
public:
  // Field names are added in column order, and that position is also the parameter index that
  // RunBound and ScriptOf use, so rows must list their values in the same order.
  Round(dac::Connection& connection, const std::string& kind)
      : connection_(connection), kind_(kind), helper_(CreateDBHelper(kind)), columns_(HostileColumns(kind)) {
    table_.SetDBType(kind);
    table_.Clear();
    table_.TableName = HostileTableName(kind);
    for (const auto& column : columns_) {
      table_.FieldNames.Add(column.name);
      table_.FieldTypes.SetType(column.name, column.type);
    }
    // The format matches the date texts of the rows, for example "2021-03-05 14:07:09", and tells
    // the creator how to read them.
    table_.DateFormats.Add("Order Date=yyyy-mm-dd hh24:mi:ss");
    table_.UpdateKey = "id";
    creator_.SetTableStruct(table_);
    creator_.SetConnection(connection);
    CreateTable();
  }

  TSqlCreator& Creator() { return creator_; }
  TTableStruct& Table() { return table_; }

  /// Runs statement once per row with every value bound to its parameter.
  void RunBound(const std::string& statement, const std::vector<Row>& rows) {
    dac::Query query(connection_);
    query.SetSQL(statement);
    for (const auto& row : rows) {
      for (std::size_t i = 0; i < row.size(); ++i) {
        dac::Param& param = query.ParamByName(creator_.GetParamName(static_cast<int>(i)));
        // A missing value (nullopt) binds as SQL NULL; a value in a date column goes through the
        // creator's date conversion before it is bound.
        if (!row[i])
          param.SetNull();
        else if (creator_.IsDateColumn(columns_[i].name))
          param.SetString(creator_.ConvertDateValue(columns_[i].name, *row[i]));
        else
          param.SetString(*row[i]);
      }
      query.Execute();
    }
  }

  /// The statement of each row with literals filled in, run as one script.
  std::string ScriptOf(const std::vector<Row>& rows) {
    // The statement is built once; for each row a copy has each parameter i replaced by a literal
    // or by NULL, and the lines are joined with ";" and CRLF.
    const std::string statement = creator_.BuildSql();
    std::string script;
    for (const auto& row : rows) {
      std::string line = statement;
      for (std::size_t i = 0; i < row.size(); ++i)
        line = row[i] ? creator_.ReplaceParamWithValue(line, static_cast<int>(i), *row[i])
                      : creator_.ReplaceParamWithNull(line, static_cast<int>(i));
      script += line + ";\r\n";
    }
    return script;
  }

  void RunScript(const std::string& script) {
    dac::Script runner(connection_);
    runner.SetSQL(script);
    runner.Execute();
  }

  void Run(const std::string& statement) { connection_.ExecSQL(statement); }

  // Every column is selected by its quoted name and ordered by id, so row r of the result is
  // compared with the row whose id is r plus one.
  std::vector<Row> Stored() {
    dac::Query query(connection_);
    query.SetSQL("select " + helper_->QuoteNames(table_.FieldNames) + " from " + creator_.GetQualifiedTableName() +
                 " order by " + helper_->QuoteName("id"));
    query.Open();
    std::vector<Row> rows;
    for (; !query.Eof(); query.Next()) {
      Row row;
      for (std::size_t i = 0; i < columns_.size(); ++i)
        row.push_back(query.IsNull(i) ? Value() : Value(std::string(query.Value(i))));
      rows.push_back(std::move(row));
    }
    return rows;
  }

private:
  // Names go through the helper's quoting; the first column gets no leading comma.
  void CreateTable() {
    std::string sql = "create table " + creator_.GetQualifiedTableName() + " (";
    for (std::size_t i = 0; i < columns_.size(); ++i)
      sql += (i ? ", " : "") + helper_->QuoteName(columns_[i].name) + " " +
             (kind_ == "MySQL" ? columns_[i].mysqlType : columns_[i].sqliteType);
    connection_.ExecSQL(sql + ")");
  }

  // helper_ and columns_ are declared before table_ and creator_, so they are already set when the
  // constructor body fills the table description from them.
  dac::Connection& connection_;
  std::string kind_;
  std::unique_ptr<TDBHelper> helper_;
  std::vector<Column> columns_;
  TTableStruct table_;
  TSqlCreator creator_;
};

// ASSERT_EQ on the sizes leaves the function on a mismatch, so the indexing below stays in range;
// the trace names the row and column of any failed value.
void ExpectRows(const std::vector<Row>& actual, const std::vector<Row>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t r = 0; r < expected.size(); ++r)
    for (std::size_t c = 0; c < expected[r].size(); ++c) {
      SCOPED_TRACE("row " + std::to_string(r) + " column " + std::to_string(c));
      EXPECT_EQ(actual[r][c], expected[r][c]);
    }
}

} // namespace

// Appends rows 1 and 2, updates row 1, upserts a changed row 2 and a new row 3, deletes
// everything, plain-inserts all three again, and truncates on MySQL only; each step checks the
// whole table.
void CheckStatementsOnServer(dac::Connection& connection, const std::string& kind) {
  Round round(connection, kind);
  auto rows = HostileRows();

  round.Table().LoadType = TLoadType::Append;
  round.RunBound(round.Creator().BuildSql(), {rows[0], rows[1]});
  ExpectRows(round.Stored(), {rows[0], rows[1]});

  round.Table().LoadType = TLoadType::Update;
  // rows[1][2] is one backslash, so the new text is a backslash followed by Hostile; the fourth
  // column becomes NULL.
  rows[0][2] = *rows[1][2] + Hostile;
  rows[0][3] = Value();
  round.RunBound(round.Creator().BuildSql(), {rows[0]});
  ExpectRows(round.Stored(), {rows[0], rows[1]});

  round.Table().LoadType = TLoadType::Upsert;
  // Upsert has to overwrite the existing id 2 with the new date and insert id 3 as a new row.
  rows[1][1] = "2001-01-01 01:01:01";
  round.RunBound(round.Creator().BuildSql(), {rows[1], rows[2]});
  ExpectRows(round.Stored(), rows);

  round.Run(round.Creator().GetDeleteSql());
  EXPECT_TRUE(round.Stored().empty());

  round.RunBound(round.Creator().GetPlainInsertSql(), rows);
  ExpectRows(round.Stored(), rows);
  if (kind == "MySQL") {
    round.Run(round.Creator().GetTruncateSql());
    EXPECT_TRUE(round.Stored().empty());
  }
}

// Rows 4 to 7 add "null" and "NULL" texts, text that looks like a placeholder or a function call,
// a wrapped number, a lone NUL character and a row that is NULL everywhere except its id.
void CheckScriptOfHostileValues(dac::Connection& connection, const std::string& kind) {
  Round round(connection, kind);
  round.Table().LoadType = TLoadType::Append;
  std::vector<Row> rows = HostileRows();
  rows.push_back({"4", "null", "null", "NULL", "null"});
  rows.push_back({"5", " NULL ", ":p_Order_Date_0", "str_to_date(:p_Order_Date_0,'%Y')", "NumberLong(42)"});
  rows.push_back({"6", "2021-03-05 14:07:09", std::string("\0", 1), "'&", " - "});
  rows.push_back({"7", Value(), Value(), Value(), Value()});
  round.RunScript(round.ScriptOf(rows));

  // A NULL is NULL in every column. The text "null" marks a missing value where it cannot be
  // one, in date and number columns; in text columns it is data. A wrapped number gives its digits.
  rows[3] = {"4", Value(), "null", "NULL", Value()};
  // " NULL " in the date column comes back as NULL, while the placeholder and function texts in
  // text columns come back unchanged.
  rows[4] = {"5", Value(), ":p_Order_Date_0", "str_to_date(:p_Order_Date_0,'%Y')", "42"};
  // Row 6's number text " - " is also stored as NULL.
  rows[5][4] = Value();
  ExpectRows(round.Stored(), rows);
}

} // namespace dbtest
