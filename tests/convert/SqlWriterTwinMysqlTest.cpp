#include "convert/SqlWriter.h"
#include "convert/TableDestOptions.h"

#include "MysqlTargetSide.h"
#include "db/dialects/MysqlDBHelper.h"
#include "db/transfer/UniDBReader.h"
#include "db/transfer/UniDBWriter.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"
#include "platform/rtl/Files.h"
#include "support/MysqlSchema.h"
#include "support/RowCopyConverter.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"
#include "support/TestServices.h"
#include "support/WriteRows.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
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
    options.SetLoadType(loadType);
    options.TableOptions.UpdateKey = "id";
    options.Refresh();
    for (const TColumn& column : kColumns) options.AddDestItem({column.Name, column.DateFormat, column.NullIf, false});
    options.AddDestItem({kExtraColumn.Name, "", "", false});
  }

  /// Copies the source table through the destination's writer; the run's status.
  TConvertStatus Copy(TTableDestOptions& options) {
    options.PrepareConvert();
    TDataWriter& writer = *options.DataWriter;
    if (writer.NeedReadSourceSample()) writer.ReadSourceSample(Samples());
    TUniDBReader reader;
    reader.SetConnection(source_);
    reader.SetSourceKind("Table");
    reader.SetSql("select id, t, b, i, u, num, d, a, f from src order by id");
    testsupport::RowCopyConverter converter(reader, writer);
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
    TTableDestOptions direct;
    Configure(direct, target_.Schema(), loadType);
    const TConvertStatus directStatus = Copy(direct);
    EXPECT_EQ(directStatus.ErrorRows, 1);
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
        TTableDestOptions scripted;
        Configure(scripted, script_.Name(), loadType);
        scripted.TableOptions.SaveTo = "SQL File";
        scripted.TableOptions.SaveToSqlFile = dir_.File("twin.sql");
        scripted.TableOptions.SqlToSqlEncoding = encoding;
        const TConvertStatus scriptStatus = Copy(scripted);
        EXPECT_EQ(scriptStatus.ErrorRows, 1);
        EXPECT_EQ(ValueMessage(scriptStatus.ErrorText), ValueMessage(directStatus.ErrorText));
        const std::string errors = dir_.File("client.err");
        EXPECT_EQ(std::system(ClientCommand(locale, dir_.File("twin.sql"), errors).c_str()), 0)
            << rtl::ReadFileBytes(errors);
        EXPECT_EQ(HexDump(script_.Name()), expected);
      }
    }
  }
}

} // namespace
