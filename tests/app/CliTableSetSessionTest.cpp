#include "CliFixture.h"
#include "TaskWriter.h"
#include "convert/dest/DestOptions.h"
#include "convert/dest/DestSetOptions.h"
#include "convert/dest/NItemDestSetOptions.h"
#include "convert/maps/FieldsMapStringTranslator.h"
#include "convert/maps/ItemMapDestColumnOptions.h"
#include "convert/maps/NToNItemMapOptions.h"
#include "convert/options/ItemMapItem.h"
#include "convert/source/NItemSourceSetOptions.h"
#include "convert/source/SchemaChoiceOptions.h"
#include "convert/source/SchemaContainOptions.h"
#include "convert/source/SourceOptions.h"
#include "convert/task/ConvertSession.h"
#include "platform/dac/Query.h"
#include "support/HostileSqliteTables.h"
#include "support/SqliteFile.h"

#include <gmock/gmock.h>

#include <algorithm>

// A whole table-set session file with hostile names run by the program: first into an empty
// schema, every table to be created; then again, replacing the rows of the tables it made.

namespace clitest {
namespace {

using testsupport::HostileTable;

TNToNItemMapOptions& Map(TConvertSession& session) {
  return dynamic_cast<TNToNItemMapOptions&>(*session.ItemMapOptions);
}

TNItemSourceSetOptions& SourceSet(TConvertSession& session) {
  return dynamic_cast<TNItemSourceSetOptions&>(*session.SourceSetOptions);
}

TSchemaContainOptions& Container(TConvertSession& session) {
  return dynamic_cast<TSchemaContainOptions&>(
      *dynamic_cast<TNItemDestSetOptions&>(*session.DestSetOptions).ContainOptions);
}

class CliTableSetSessionTest : public CliTest {
protected:
  CliTableSetSessionTest() {
    dac::Connection source = dbtest::ConnectSqliteFile(dir_, "source.db");
    testsupport::CreateHostileTables(source, tables_);
  }

  std::string Sqlite() const { return File("source.db"); }
  TargetLogon Target() const { return {testsupport::MysqlUser(), schema_.Name(), std::nullopt}; }

  /// Every source table paired with "To Be Created", appended into the test's schema.
  void SaveToBeCreated(const std::string& file) const {
    TaskWriter writer(Sqlite(), Target());
    auto session = writer.NewSession("TableSetToTableSet");
    rtl::StringList names;
    for (const HostileTable& table : tables_) names.Add(table.name);
    dynamic_cast<TSchemaChoiceOptions&>(*SourceSet(*session).ChoiceOptions).SetSelectedItems(names);
    for (const HostileTable& table : tables_)
      Map(*session).Items.push_back(std::make_unique<TItemMapItem>(TItemMapItem{true, table.name, "To Be Created"}));
    Container(*session).SetSchema(schema_.Name());
    Container(*session).SetLoadType(TLoadType::Append);
    writer.Save(*session, file);
  }

  /// The session file as the item-map page saves it once the tables exist: each pair names its
  /// existing table, each source column is mapped onto the field of its name, and rows are
  /// replaced.
  void SaveForExistingTables(const std::string& file) const {
    TaskWriter writer(Sqlite(), Target());
    auto session = writer.NewSession("TableSetToTableSet");
    session->LoadFromFile(file);
    Container(*session).RefreshTableList();
    const TFieldsMapStringTranslator translator;
    for (std::size_t i = 0; i < tables_.size(); ++i) {
      TItemMapItem& pair = *Map(*session).Items[i];
      pair.DestName = tables_[i].destName;
      SourceSet(*session).SelectItem(SourceSet(*session).IndexOfItem(pair.SourceName));
      TSourceOptions& source = *session->SourceSetOptions->SourceOptions;
      session->DestSetOptions->SelectItem({pair.DestName, source.ReferenceName});
      TDestOptions& dest = *session->DestSetOptions->DestOptions;
      source.SelectAllColumns();
      dest.ClearDestItems();
      for (const std::string& column : source.ColumnNames) dest.AddDestItem({column, "", "", false});
      Map(*session).DestColumnOptions->SetFieldsMap(pair.SourceName, translator.ToMapString(source, dest));
    }
    Container(*session).SetLoadType(TLoadType::Replace);
    writer.Save(*session, file);
  }

  /// Moves the table's last column to the front: only a map by name still finds each column.
  void MoveLastColumnFirst(const HostileTable& table) const {
    dac::Connection target = schema_.Connect();
    dac::Query query(target);
    query.SetSQL("select COLUMN_TYPE from information_schema.COLUMNS where TABLE_SCHEMA = :s and TABLE_NAME = :t and "
                 "COLUMN_NAME = :c");
    query.ParamByName("s").SetString(schema_.Name());
    query.ParamByName("t").SetString(table.destName);
    query.ParamByName("c").SetString(table.columnNames.back());
    query.Open();
    const std::string type = query.AsString(0);
    query.Close();
    target.ExecSQL("alter table " + testsupport::MysqlName(table.destName) + " modify " +
                   testsupport::MysqlName(table.columnNames.back()) + " " + type + " first");
  }

  /// Every table of the schema is one of the source tables under its destination name, with the
  /// source's indexes and the source's rows byte for byte.
  void ExpectTablesEqualToTheirSources() const {
    dac::Connection source = dbtest::ConnectSqliteFile(dir_, "source.db");
    dac::Connection target = schema_.Connect();
    std::vector<std::string> expectedNames;
    for (const HostileTable& table : tables_) {
      SCOPED_TRACE(table.name);
      expectedNames.push_back(table.destName);
      EXPECT_EQ(testsupport::MysqlIndexes(target, schema_.Name(), table.destName), table.indexes);
      EXPECT_EQ(testsupport::MysqlRows(target, table), testsupport::SqliteRows(source, table));
    }
    std::sort(expectedNames.begin(), expectedNames.end());
    EXPECT_EQ(testsupport::MysqlTables(target, schema_.Name()), expectedNames);
  }

  /// The comment of every table of the schema.
  std::vector<std::string> TableComments() const {
    dac::Connection target = schema_.Connect();
    dac::Query query(target);
    query.SetSQL("select TABLE_COMMENT from information_schema.TABLES where TABLE_SCHEMA = :s");
    query.ParamByName("s").SetString(schema_.Name());
    query.Open();
    std::vector<std::string> comments;
    for (; !query.Eof(); query.Next()) comments.push_back(query.AsString(0));
    return comments;
  }

  const std::vector<HostileTable> tables_ = testsupport::HostileTables();
};

TEST_F(CliTableSetSessionTest, HostileTablesAreCreatedAndThenReplacedThroughTheStoredMaps) {
  const std::string file = File("hostile.ula");
  SaveToBeCreated(file);
  const CliResult created = Run({"session=" + file, "logfile=" + LogFile()});

  EXPECT_EQ(created.exitCode, 0) << created.err << FileText(LogFile());
  ExpectTablesEqualToTheirSources();

  // A table made anew would lose its mark; rows appended instead of replacing would double
  // those of a table without a key, and be refused by one with a key. Some tables get their
  // columns in another order, which only the stored maps know how to fill.
  dac::Connection target = schema_.Connect();
  for (const HostileTable& table : tables_) {
    target.ExecSQL("alter table " + testsupport::MysqlName(table.destName) + " comment = 'kept'");
    if (table.name == "[br]" || table.name == "back`q" || table.name == "say \"hi\"") MoveLastColumnFirst(table);
  }
  SaveForExistingTables(file);
  const CliResult replaced = Run({"session=" + file, "logfile=" + LogFile()});

  EXPECT_EQ(replaced.exitCode, 0) << replaced.err << FileText(LogFile());
  ExpectTablesEqualToTheirSources();
  EXPECT_THAT(TableComments(), testing::Each(std::string("kept")));
  EXPECT_EQ(TableComments().size(), tables_.size());
}

} // namespace
} // namespace clitest
