/*
 * Helpers behind the source pages: listing schemas and tables through the dictionary, marking
 * which tables start checked, and previewing a table or a query into the wizard grid. Both
 * previews configure the reader, open it, then hand it to FillAndClose, which closes it on success
 * and on failure alike.
 */
#include "ui/pages/SourcePageLogic.h"

#include "db/dialects/DBHelper.h"
#include "db/schema/DBDictionary.h"
#include "db/sql/ReadOnlyQueryCheck.h"
#include "db/transfer/DBReader.h"
#include "platform/rtl/Exception.h"
#include "rows/FilterDataReader.h"
#include "ui/wizard/GridRoutines.h"
#include "ui/wizard/WizardGridModel.h"

namespace {

/// Fills grid from the open reader and closes it whatever happens.
void FillAndClose(TDBReader& reader, TWizardGridModel& grid) {
  try {
    FillPreviewGrid(grid, reader, kPreviewRows);
  } catch (...) {
    // Closing before rethrowing keeps a failed fill from leaving the reader open.
    reader.Close();
    throw;
  }
  reader.Close();
}

} // namespace

TSchemaList ListSourceSchemas(TDBDictionary& dictionary) {
  TSchemaList list;
  list.Schemas = dictionary.GetSchemas();
  list.Initial = dictionary.CurrentSchema.empty() ? dictionary.GetDefaultSchema() : dictionary.CurrentSchema;
  return list;
}

std::string MissingSourceSchemaMessage(const std::string& schema) {
  return "Source DB Schema: \"" + schema + "\" not exists.";
}

rtl::StringList ListSourceTables(TDBDictionary& dictionary, const std::string& schema, bool showViews) {
  rtl::StringList names = dictionary.GetTables(schema);
  if (showViews)
    for (const std::string& view : dictionary.GetViews(schema)) names.Add(view);
  return names;
}

TTableChecks CheckTables(const rtl::StringList& names, const rtl::StringList* keep) {
  TTableChecks checks{names, {}};
  // A null keep checks every name; keep {orders} over {orders, items} checks only "orders".
  for (const std::string& name : names) checks.Checked.push_back(!keep || keep->IndexOf(name) >= 0);
  return checks;
}

TDBReader& UnwrapFilterReader(TDataReader& reader) {
  TDataReader* inner = &reader;
  while (auto* filter = dynamic_cast<TFilterDataReader*>(inner)) inner = &filter->GetInnermostReader();
  auto* dbReader = dynamic_cast<TDBReader*>(inner);
  if (!dbReader) throw rtl::EInternalError("The source reader is no database reader");
  return *dbReader;
}

void PreviewSourceTable(TDBReader& reader, const TDBHelper& helper, const std::string& schema, const std::string& table,
                        TWizardGridModel& grid) {
  reader.SetSourceKind("Table");
  reader.SetSchemaName(schema);
  reader.SetTableName(table);
  reader.SetSql("select * from " + helper.GetListedTableName(schema, table));
  // The table path limits rows when opening; the query path opens fully and leaves the limit to
  // the grid fill.
  reader.OpenFirst(kPreviewRows);
  FillAndClose(reader, grid);
}

void PreviewSourceQuery(TDBReader& reader, dac::Connection& connection, const std::string& sql,
                        TWizardGridModel& grid) {
  // Checked before the reader is touched, so a rejected statement raises with the reader's
  // settings unchanged.
  CheckReadOnlyQuery(connection, sql);
  reader.SetSourceKind("Query");
  reader.SetSql(sql);
  reader.Open();
  FillAndClose(reader, grid);
}
