#include "convert/dest/TableDestOptions.h"
#include "convert/files/SqlWriter.h"

#include "ItemRun.h"
#include "MysqlTargetSide.h"
#include "SqliteSourceSide.h"
#include "TaskSides.h"
#include "base/log/Clock.h"
#include "db/dialects/MysqlDBHelper.h"
#include "db/transfer/UniDBReader.h"
#include "db/transfer/UniDBWriter.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Files.h"
#include "rows/RowConverter.h"
#include "support/ConfigHome.h"
#include "support/MysqlSchema.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"
#include "support/TestServices.h"
#include "support/WriteRows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Value = std::optional<std::string>;

/// A column of the source table with its destination twin and the destination field's settings.
struct TColumn {
  std::string Name;
  std::string SqliteType;
  std::string MysqlType;
  std::string DateFormat;
  std::string NullIf;
};

const std::vector<TColumn> kColumns = {
    {"id", "integer", "int not null primary key", "", ""},
    {"t", "text", "varchar(100) character set utf8mb4 null", "", "NIX"},
    {"b", "blob", "longblob null", "", ""},
    {"i", "", "bigint null", "", ""},
    {"u", "text", "bigint unsigned null", "", ""},
    {"num", "text", "decimal(40,10) null", "", ""},
    {"d", "text", "date null", "dd/mm/yyyy", ""},
    {"a", "text", "datetime null", "auto detect", ""},
    {"f", "real", "double null", "", ""},
};
/// The destination has one field more than the source: it receives no value.
const TColumn kExtraColumn = {"x", "", "varchar(10) null", "", ""};

std::string Bytes(const char* text, std::size_t size) { return std::string(text, size); }

// id, t, b, i, u, num, d, a, f
const std::vector<std::vector<Value>> kRows = {
    {"1", "it's \"q\" `b` [c]", Bytes("\x00\xff\x80\xc3", 4), "9223372036854775807", "18446744073709551615",
     "12345678901234567890.1234567890", "01/02/2024", "2024-01-02 03:04:05", "0.1"},
    {"2", "a\\b\\\\'&c \\' \\n", Bytes("\x00\x00", 2), "-9223372036854775808", "0", "-0.0000000001", "31/12/1999",
     "1999-12-31 23:59:59", "1e300"},
    {"3", Bytes("a\0b", 3), "", "null", "(null)", "", "", std::nullopt, std::nullopt},
    {"4", "CR LF\r\nlone CR\rlone LF\n", std::nullopt, "0", "1", "0.5", "29/02/2024", "2024-02-29 00:00:00", "-2.5"},
    {"5", "\xF0\x9F\x98\x80 \xC3\xB6 \xE2\x82\xAC", "plain", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
     std::nullopt, std::nullopt},
    {"6", std::nullopt, std::nullopt, "null", "-", "N/A", "-", "null", "(null)"},
    {"7", "", "", "1", "2", "3", "01/01/2000", "2000-01-01 00:00:00", "0"},
    {"8", "null", "null", "8", "8", "8", "08/08/2008", "2008-08-08 08:08:08", "8"},
    {"9", "(null)", "(null)", "9", "9", "9", "09/09/2009", "2009-09-09 09:09:09", "9"},
    {"10", "NIX", "NIX", "10", "10", "10", "10/10/2010", "2010-10-10 10:10:10", "10"},
    {"11", "rejected", "", "abc", "11", "11", "11/11/2011", "2011-11-11 11:11:11", "11"},
    {"12", "bad date", "", "12", "12", "12", "32/13/2024", "2012-12-12 12:12:12", "12"},
};

/// Rows the destination holds before each run, so that "Replace", "Update" and "Upsert" meet
/// rows of their own; "Append" only one that no source row collides with.
std::vector<std::string> SeedRows(const std::string& loadType) {
  if (loadType == "Append") return {"(99, 'seed', 'x')"};
  return {"(1, 'seed', 'x')", "(2, 'seed', 'x')", "(99, 'seed', 'x')"};
}

std::string ClientCommand(const std::string& locale, const std::string& script, const std::string& errors) {
  const testsupport::MysqlServer server = testsupport::MysqlUser();
  return "LC_ALL=" + locale + " mariadb --host=" + server.host + " --port=" + std::to_string(server.port) +
         " --user=" + server.user + " --password='" + server.password + "' < '" + script + "' 2> '" + errors + "'";
}

/// The message of the set-value failure without its first line, which names the writer class.
std::string ValueMessage(const std::string& errorText) {
  const std::size_t setValue = errorText.find("SetValue ");
  if (setValue == std::string::npos) return "no set-value failure in: " + errorText;
  return errorText.substr(errorText.find('\n', setValue) + 1);
}

class SqlWriterTwinMysqlTest : public ::testing::Test {
protected:
  void SetUp() override {
    source_ = dbtest::ConnectSqliteFile(dir_, "source.db");
    std::string columns;
    std::string params;
    for (const TColumn& column : kColumns) {
      columns += (columns.empty() ? "" : ", ") + column.Name + " " + column.SqliteType;
      params += std::string(params.empty() ? "" : ", ") + ":" + column.Name;
    }
    source_.ExecSQL("create table src (" + columns + ")");
    dac::Query insert(source_);
    insert.SetSQL("insert into src values (" + params + ")");
    for (const std::vector<Value>& row : kRows) {
      for (std::size_t i = 0; i < kColumns.size(); ++i) {
        dac::Param& param = insert.ParamByName(kColumns[i].Name);
        if (!row[i])
          param.SetNull();
        else if (kColumns[i].Name == "b")
          param.SetBlob(*row[i]);
        else
          param.SetString(*row[i]);
      }
      insert.Execute();
    }
    for (const std::string& schema : {target_.Schema(), script_.Name()}) CreateTable(schema);
  }

  std::string Table(const std::string& schema) const {
    return helper_.QuoteRawName(schema) + "." + helper_.QuoteRawName("tw'in`\"");
  }

  void CreateTable(const std::string& schema) {
    std::string columns;
    for (const TColumn& column : kColumns) columns += column.Name + " " + column.MysqlType + ", ";
    target_.Exec("create table " + Table(schema) + " (" + columns + kExtraColumn.Name + " " + kExtraColumn.MysqlType +
                 ") character set utf8mb4");
  }

  void Reseed(const std::string& schema, const std::string& loadType) {
    target_.Exec("delete from " + Table(schema));
    for (const std::string& row : SeedRows(loadType))
      target_.Exec("insert into " + Table(schema) + " (id, t, x) values " + row);
  }

  /// Every row of the table, each value as the hex of its bytes, NULL as "N".
  std::vector<dbtest::Row> HexDump(const std::string& schema) {
    std::string values;
    for (const TColumn& column : kColumns) values += "coalesce(hex(cast(" + column.Name + " as binary)), 'N'), ";
    return dbtest::SelectRows(target_.Factory().GetConnection(),
                              "select " + values + "coalesce(hex(x), 'N') from " + Table(schema) + " order by id");
  }

  /// The destination of a run: every field with its date format and NULLIF value, plus the extra one.
  void Configure(TTableDestOptions& options, const std::string& schema, const std::string& loadType) {
    options.SetSchema(schema);
    options.SetTableName("tw'in`\"");
    options.SetLoadType(LoadTypeOfText(loadType).value());
    options.TableOptions.UpdateKey = "id";
    options.Refresh();
    for (const TColumn& column : kColumns) options.AddDestItem({column.Name, column.DateFormat, column.NullIf, false});
    options.AddDestItem({kExtraColumn.Name, "", "", false});
  }

  /// Copies the source table through the destination's writer; the run's status.
  TConvertStatus Copy(TTableDestOptions& options) {
    options.PrepareConvert(SystemClock());
    TDataWriter& writer = *options.DataWriter;
    if (writer.NeedReadSourceSample()) writer.ReadSourceSample(Samples());
    TUniDBReader reader;
    reader.SetConnection(source_);
    reader.SetSourceKind("Table");
    reader.SetSql("select id, t, b, i, u, num, d, a, f from src order by id");
    TRowConverter converter(reader, writer);
    converter.Execute();
    return converter.GetStatus();
  }

  static TSampleRows Samples() {
    TSampleRows samples;
    for (const std::vector<Value>& row : kRows) {
      rtl::StringList sample;
      for (const Value& value : row) sample.Add(value.value_or(""));
      samples.push_back(sample);
    }
    return samples;
  }

  testsupport::TempDir dir_;
  dac::Connection source_;
  converttest::MysqlTargetSide target_;
  testsupport::MysqlSchema script_;
  TMysqlDBHelper helper_;
};

TEST_F(SqlWriterTwinMysqlTest, ScriptStoresWhatTheDatabaseWriterStoresUnderAnyClientLocale) {
  for (const std::string loadType : {"Append", "Replace", "Update", "Upsert"}) {
    SCOPED_TRACE(loadType);
    Reseed(target_.Schema(), loadType);
    TTableDestOptions direct(converttest::TargetSideOf(target_));
    Configure(direct, target_.Schema(), loadType);
    const TConvertStatus directStatus = Copy(direct);
    EXPECT_EQ(directStatus.ErrorRows, 2);
    const std::vector<dbtest::Row> expected = HexDump(target_.Schema());
    if (loadType != "Update") {
      ASSERT_EQ(expected.size(), loadType == "Replace" ? 10u : 11u);
      // A few values read back as they were meant, so that both writers cannot be wrong alike.
      EXPECT_EQ(expected[3][1], "4352204C460D0A6C6F6E652043520D6C6F6E65204C460A"); // id 4: CR LF, lone CR and LF
      EXPECT_EQ(expected[0][6], "323032342D30322D3031");                           // "01/02/2024" is 1 February
      EXPECT_EQ(expected[9][1], "N");                                              // the NULLIF value
      EXPECT_EQ(expected[7][1], "6E756C6C");                                       // the text "null"
      for (std::size_t row = 0; row + 1 < expected.size(); ++row) EXPECT_EQ(expected[row][9], "N");
    }
    for (const std::string encoding : {"UTF-8", "UTF-8 + BOM"}) {
      for (const std::string locale : {"C.utf8", "C"}) {
        SCOPED_TRACE(encoding + " under " + locale);
        Reseed(script_.Name(), loadType);
        TTableDestOptions scripted(converttest::TargetSideOf(target_));
        Configure(scripted, script_.Name(), loadType);
        scripted.TableOptions.SaveTo = TSaveTo::SqlFile;
        scripted.TableOptions.SaveToSqlFile = dir_.File("twin.sql");
        scripted.TableOptions.SqlToSqlEncoding = encoding;
        const TConvertStatus scriptStatus = Copy(scripted);
        EXPECT_EQ(scriptStatus.ErrorRows, 2);
        EXPECT_EQ(ValueMessage(scriptStatus.ErrorText), ValueMessage(directStatus.ErrorText));
        const std::string errors = dir_.File("client.err");
        EXPECT_EQ(std::system(ClientCommand(locale, dir_.File("twin.sql"), errors).c_str()), 0)
            << rtl::ReadFileBytes(errors);
        EXPECT_EQ(HexDump(script_.Name()), expected);
      }
    }
  }
}

/// A column of the source table (text, or real for f) and its destination twin.
struct TRefusedColumn {
  std::string Name;
  std::string MysqlType;
  std::string DateFormat;
};

const std::vector<TRefusedColumn> kRefusedColumns = {
    {"id", "int not null primary key", ""},
    {"i", "bigint null", ""},
    {"u", "bigint unsigned null", ""},
    {"t", "varchar(5) character set utf8mb4 null", ""},
    {"num", "decimal(5,2) null", ""},
    {"d", "date null", "yyyy-mm-dd"},
    {"f", "double null", ""},
};

// id, i, u, t, num, d, f: the first and the last row are stored; every other holds one value a
// MySQL server refuses, some refused by the writers before the server sees them. The last row
// comes after them all, so that a script which stopped at a refused row would lose it.
const std::vector<std::vector<std::string>> kRefusedRows = {
    {"1", "1", "1", "\xF0\x9F\x98\x80 \xC3\xB6", "1.5", "2024-02-29", "0.5"},
    {"2", "9223372036854775808", "2", "b", "2", "2024-01-02", "2"},  // 64-bit overflow
    {"3", "3", "18446744073709551616", "c", "3", "2024-01-03", "3"}, // unsigned 64-bit overflow
    {"4", "4", "4", "sixteen letters!", "4", "2024-01-04", "4"},     // a too-long text
    {"5", "5", "5", "e", "12345.5", "2024-01-05", "5"},              // decimal overflow
    {"6", "6", "6", "f", "6", "2024-02-30", "6"},                    // an invalid date
    {"7", "7", "7", "ok\xFFno", "7", "2024-01-07", "7"},             // invalid UTF-8
    {"8", "8", "8", "h", "8", "2024-01-08", "Inf"},                  // not finite
    {"9", "-9", "9", "\xC3\xB6\xC3\xB6\xC3\xB6\xC3\xB6\xC3\xB6", "-999.99", "2024-12-31", "-1e300"},
};
constexpr std::int64_t kRefusedRowCount = 7;

/// The refusals of a run's errors, one per rejected row, sorted: every line that reports the
/// server's refusal of a row and every reason a writer gave for a value it could not set.
std::vector<std::string> Refusals(const std::vector<std::string>& errors) {
  std::vector<std::string> refusals;
  for (const std::string& error : errors) {
    std::istringstream lines(error);
    std::string line, previous;
    while (std::getline(lines, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.ends_with(" at row 1") || previous.find(".SetValue ") != std::string::npos) refusals.push_back(line);
      previous = line;
    }
  }
  std::sort(refusals.begin(), refusals.end());
  return refusals;
}

/// The header of a rejected-rows file, then its lines sorted: the batch writer files the rows its
/// server refused after those refused while setting values.
std::vector<std::string> SortedLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  if (!lines.empty()) std::sort(lines.begin() + 1, lines.end());
  return lines;
}

class SqlWriterRefusalMysqlTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string columns, sourceColumns;
    for (const TRefusedColumn& column : kRefusedColumns) {
      columns += (columns.empty() ? "" : ", ") + column.Name + " " + column.MysqlType;
      sourceColumns += (sourceColumns.empty() ? "" : ", ") + column.Name + (column.Name == "f" ? " real" : " text");
    }
    source_.Exec("create table src (" + sourceColumns + ")");
    for (const std::vector<std::string>& row : kRefusedRows) {
      std::string literals;
      for (std::size_t i = 0; i < row.size(); ++i) {
        // SQLite spells an infinite real only as a number too large for a double; every other
        // value is a text of exactly its bytes.
        const std::string literal = i == 0            ? row[i]
                                    : row[i] == "Inf" ? "9e999"
                                                      : "cast(X'" + rtl::ToHex(row[i]) + "' as text)";
        literals += (i ? ", " : "") + literal;
      }
      source_.Exec("insert into src values (" + literals + ")");
    }
    target_.Exec("create table dst (" + columns + ") character set utf8mb4");
  }

  /// The target's rows before a run: "Update" and "Upsert" meet a row of every source id.
  void Reseed(const std::string& loadType) {
    target_.Exec("delete from dst");
    const bool keyed = loadType == "Update" || loadType == "Upsert";
    for (std::size_t id = keyed ? 1 : kRefusedRows.size() + 1; id <= kRefusedRows.size() + 1; ++id)
      target_.Exec("insert into dst (id, t) values (" + std::to_string(id) + ", 'seed')");
    std::filesystem::remove(BadFile());
  }

  std::string BadFile() const { return home_.AppFolder() + "src_bad.csv"; }

  std::vector<dbtest::Row> Dump() {
    return dbtest::SelectRows(target_.Factory().GetConnection(),
                              "select id, i, u, hex(t), num, d, f from dst order by id");
  }

  /// Runs the source into dst by loadType, into the database or, given an encoding, into a script.
  converttest::ItemOutcome Run(const std::string& loadType, const std::string& encoding = "") {
    TTableDestOptions dest(runner_.Sides);
    dest.SetSchema(target_.Schema());
    dest.SetTableName("dst");
    dest.SetLoadType(LoadTypeOfText(loadType).value());
    dest.TableOptions.UpdateKey = "id";
    if (!encoding.empty()) {
      dest.TableOptions.SaveTo = TSaveTo::SqlFile;
      dest.TableOptions.SaveToSqlFile = Script();
      dest.TableOptions.SqlToSqlEncoding = encoding;
    }
    dest.Refresh();
    for (const TRefusedColumn& column : kRefusedColumns) dest.AddDestItem({column.Name, column.DateFormat, "", false});
    auto source = runner_.Source("src");
    notices_.clear();
    runner_.Converter.GetStatus().OnMessage = [this](TConvertStatus& status) { notices_.push_back(status.Message); };
    converttest::ItemOutcome outcome = runner_.Run(*source, dest);
    runner_.Converter.GetStatus().OnMessage = nullptr;
    return outcome;
  }

  std::string Script() const { return dir_.File("refused.sql"); }

  /// Applies the script with the mariadb client, after converting it to UTF-8 where it is UTF-16.
  void Apply(const std::string& encoding) {
    std::string script = Script();
    if (encoding.starts_with("Unicode")) {
      script = dir_.File("refused.utf8.sql");
      ASSERT_EQ(std::system(("iconv -f UTF-16 -t UTF-8 '" + Script() + "' > '" + script + "'").c_str()), 0);
    }
    const std::string errors = dir_.File("client.err");
    EXPECT_EQ(std::system(ClientCommand("C.utf8", script, errors).c_str()), 0) << rtl::ReadFileBytes(errors);
  }

  testsupport::ConfigHome home_;
  testsupport::TempDir dir_;
  converttest::SqliteSourceSide source_;
  converttest::MysqlTargetSide target_;
  converttest::ItemRunner runner_{converttest::SidesOf(source_, target_)};
  std::vector<std::string> notices_;
};

TEST_F(SqlWriterRefusalMysqlTest, ScriptRejectsWhatTheServerRefusesAndAppliesWhollyAsTheDirectWrite) {
  const std::string utf16Notice =
      "The mysql client reads UTF-8; convert this file with iconv -f UTF-16 -t UTF-8 before applying it.";
  for (const std::string loadType : {"Append", "Replace", "Update", "Upsert"}) {
    SCOPED_TRACE(loadType);
    Reseed(loadType);
    const converttest::ItemOutcome direct = Run(loadType);
    ASSERT_FALSE(direct.failed) << direct.error;
    EXPECT_EQ(direct.rejected, kRefusedRowCount);
    const std::vector<dbtest::Row> expected = Dump();
    ASSERT_EQ(expected.size(), loadType == "Append" ? 3u : loadType == "Replace" ? 2u : 10u);
    EXPECT_EQ(expected[0][3], "F09F988020C3B6"); // the 4-byte character and the one of two bytes, once each
    const std::vector<std::string> directBadFile = SortedLines(converttest::ReadFile(BadFile()));
    EXPECT_EQ(directBadFile.size(), kRefusedRowCount + 1);
    EXPECT_EQ(Refusals(direct.errors).size(), kRefusedRowCount);
    EXPECT_THAT(Refusals(direct.errors),
                testing::Contains("Column f of table " + testsupport::MysqlName(target_.Schema()) +
                                  ".`dst`: 'inf' is not a number"));
    for (const std::string encoding : {"UTF-8", "Unicode", "Unicode Big Endian"}) {
      SCOPED_TRACE(encoding);
      Reseed(loadType);
      const converttest::ItemOutcome scripted = Run(loadType, encoding);
      ASSERT_FALSE(scripted.failed) << scripted.error;
      EXPECT_EQ(scripted.rejected, direct.rejected);
      EXPECT_EQ(scripted.converted, direct.converted);
      EXPECT_EQ(Refusals(scripted.errors), Refusals(direct.errors));
      EXPECT_EQ(SortedLines(converttest::ReadFile(BadFile())), directBadFile);
      EXPECT_EQ(notices_, encoding == "UTF-8" ? std::vector<std::string>{} : std::vector<std::string>{utf16Notice});
      Apply(encoding);
      EXPECT_EQ(Dump(), expected);
    }
  }
}

} // namespace
