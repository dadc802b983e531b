// Enters the "Map Items" page of a set-to-set task over N SQLite tables, each paired with an
// existing MariaDB table of its name (default 1000): the page lists the schema, proposes every
// pair and builds every automatic fields map, which reads each source table's samples and each
// target table's column types. The reference, in the same process, reads exactly those: ten rows
// of every source table and the column types of every target table, directly. The page may cost
// at most 3 times the reference.
//
// Usage: item_map_bench [tables] (default 1000); needs the private services.
// Runs on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "BenchSupport.h"
#include "convert/dest/NItemDestSetOptions.h"
#include "convert/maps/ItemMapDestColumnOptions.h"
#include "convert/maps/NToNItemMapOptions.h"
#include "convert/options/ConvertTypeOptions.h"
#include "convert/session/ConvertSessionObjectFactory.h"
#include "convert/source/NItemSourceSetOptions.h"
#include "convert/source/SchemaChoiceOptions.h"
#include "convert/source/SchemaContainOptions.h"
#include "convert/task/ConvertSession.h"
#include "db/DBConvertObjectFactory.h"
#include "db/DBObjectFactory.h"
#include "db/schema/DBDictionary.h"
#include "platform/dac/Query.h"
#include "support/FactorySides.h"
#include "support/MysqlSchema.h"
#include "ui/pages/ItemMapDlg.h"
#include "ui/pages/SessionPageFactory.h"
#include "ui/published/DBGlobalStore.h"
#include "ui/published/PublishedSessionObjects.h"

#include <QApplication>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kDefaultTables = 1000;
constexpr int kSampleRows = 10;
constexpr double kAllowedRatio = 3.0;
/// Rounds of each, taken in turn; the medians are compared.
constexpr int kRounds = 3;

std::string TableName(int n) { return "item_" + std::to_string(n); }

/// Every table of the mix's columns with a few rows on both sides.
void CreateTables(dac::Connection& sqlite, dac::Connection& mysql, int tables) {
  sqlite.ExecSQL("begin");
  for (int n = 0; n < tables; ++n) {
    const std::string name = TableName(n);
    sqlite.ExecSQL("create table " + name + " (id integer, amount numeric(12,2), name text, created text, note text)");
    for (int row = 1; row <= kSampleRows + 2; ++row)
      sqlite.ExecSQL("insert into " + name + " values (" + std::to_string(row) + ", 12.5, 'name " +
                     std::to_string(row) + "', '2024-01-0" + std::to_string(row % 9 + 1) + " 10:00:00', 'note')");
    mysql.ExecSQL(bench::CreateTargetSql(name));
  }
  sqlite.ExecSQL("commit");
}

/// Reads ten rows of every source table and the column types of every target table.
void DirectReads(TDBObjectFactory& source, TDBObjectFactory& target, const std::string& schema, int tables) {
  for (int n = 0; n < tables; ++n) {
    dac::Query query(source.GetConnection());
    query.SetSQL("select * from \"" + TableName(n) + "\" limit " + std::to_string(kSampleRows));
    query.Open();
    std::size_t bytes = 0;
    for (; !query.Eof(); query.Next())
      for (std::size_t field = 0; field < query.Fields().size(); ++field) bytes += query.Value(field).size();
    query.Close();
    if (bytes == 0) std::abort();
    if (target.GetDictionary().GetDBFieldTypes(schema, TableName(n)).Empty()) std::abort();
  }
}

} // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int qtArgc = 1;
  QApplication application(qtArgc, argv);
  const int tables = argc > 1 ? std::atoi(argv[1]) : kDefaultTables;
  const auto folder = std::filesystem::temp_directory_path() / ("item_map_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);

  testsupport::MysqlSchema schema;
  std::unique_ptr<TDBObjectFactory> source = dbtest::SqliteSide((folder / "source.db").string());
  std::unique_ptr<TDBObjectFactory> target = dbtest::MysqlSide(schema);
  TDBConvertObjectFactory sourceConvert;
  TDBConvertObjectFactory targetConvert;
  sourceConvert.SetConnection(source->GetConnection());
  targetConvert.SetConnection(target->GetConnection());
  TDBGlobalStore::SourceDBObjectFactory = source.get();
  TDBGlobalStore::TargetDBObjectFactory = target.get();
  TDBToDBSessionObjectFactory sessions({source.get(), &sourceConvert, target.get(), &targetConvert});
  CurrentSessionObjectFactory = &sessions;

  const double created =
      bench::Seconds([&] { CreateTables(source->GetConnection(), target->GetConnection(), tables); });
  std::printf("created %d table pairs in %.1f s\n", tables, created);

  rtl::StringList chosen;
  for (int n = 0; n < tables; ++n) chosen.Add(TableName(n));
  std::vector<double> references;
  std::vector<double> entries;
  for (int round = 0; round < kRounds; ++round) {
    references.push_back(bench::Seconds([&] { DirectReads(*source, *target, schema.Name(), tables); }));
    // A fresh session each round, so that every pair gets its automatic map again.
    TConvertSession session(std::make_unique<TConvertTypeOptions>("TableSetToTableSet"), sessions);
    dynamic_cast<TSchemaChoiceOptions&>(*dynamic_cast<TNItemSourceSetOptions&>(*session.SourceSetOptions).ChoiceOptions)
        .SetSelectedItems(chosen);
    dynamic_cast<TSchemaContainOptions&>(*dynamic_cast<TNItemDestSetOptions&>(*session.DestSetOptions).ContainOptions)
        .SetSchema(schema.Name());
    TItemMapDlg page;
    page.Session = &session;
    entries.push_back(bench::Seconds([&] { page.LoadFromSession(); }));
    auto& map = dynamic_cast<TNToNItemMapOptions&>(*session.ItemMapOptions);
    if (map.DestColumnOptions->GetFieldsMap(TableName(tables - 1)).empty()) {
      std::printf("the last pair has no automatic map\n");
      return 1;
    }
  }
  std::sort(references.begin(), references.end());
  std::sort(entries.begin(), entries.end());
  const double reference = references[kRounds / 2];
  const double entered = entries[kRounds / 2];

  const double ratio = entered / reference;
  std::printf("direct reads of %d samples and column types, median of %d: %.3f s\n", tables, kRounds, reference);
  std::printf("entering Map Items with %d pairs, median of %d: %.3f s\n", tables, kRounds, entered);
  std::printf("ratio page/reference: %.2f (at most %.1f)\n", ratio, kAllowedRatio);

  CurrentSessionObjectFactory = nullptr;
  TDBGlobalStore::SourceDBObjectFactory = nullptr;
  TDBGlobalStore::TargetDBObjectFactory = nullptr;
  std::filesystem::remove_all(folder);
  return ratio <= kAllowedRatio ? 0 : 1;
}
