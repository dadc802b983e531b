/*
 * SQLite settings for the generic table creator. The constructor runs Initialize, which loads the
 * type lists below. Defaults always become quoted string literals. The auto-increment clause
 * carries PRIMARY KEY, so BuildCreateTableSql leaves out the separate key constraint. Index names
 * are not per table, so MakeIndexName appends the table name.
 */
#include "db/schema/SqliteTableCreator.h"

#include "db/dialects/SqliteDBHelper.h"

TSqliteTableCreator::TSqliteTableCreator(const TDBImportSettings& settings) { Initialize(settings); }

bool TSqliteTableCreator::SupportsAutoIncrement() const { return true; }

std::unique_ptr<TDBHelper> TSqliteTableCreator::CreateDBHelper() const { return std::make_unique<TSqliteDBHelper>(); }

// The default is always written as a quoted literal escaped by the helper, so an expression
// default also ends up quoted.
std::string TSqliteTableCreator::GetDefaultClause() const { return " DEFAULT '" + EscapedDefault() + "' "; }

std::string TSqliteTableCreator::GetAutoIncrementClause() const { return " PRIMARY KEY AUTOINCREMENT"; }

bool TSqliteTableCreator::IndexNamesPerTable() const { return false; }

void TSqliteTableCreator::LoadDataTypes() {
  // The list is kept in FDataTypes; NVARCHAR(255), the first entry, is also the fallback type for
  // columns with none.
  FDataTypes = {"NVARCHAR(255)", "VARCHAR(255)", "NCHAR(255)", "CHAR(255)", "DATE",  "DATETIME", "NUMERIC",
                "INTEGER",       "BOOLEAN",      "REAL",       "TEXT",      "NTEXT", "BLOB",     "CLOB"};
  FDefaultFieldType = "NVARCHAR(255)";
}

void TSqliteTableCreator::LoadLobTypes() { FLobTypes = {"BLOB", "CLOB", "TEXT", "NTEXT"}; }
