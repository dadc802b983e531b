#pragma once

#include "platform/rtl/StringList.h"

#include <string>
#include <vector>

namespace dac {
class Connection;
} // namespace dac
class TDataReader;
class TDBDictionary;
class TDBHelper;
class TDBReader;
class TWizardGridModel;

/// The schemas a source page lists and the one it selects first: the dictionary's current schema
/// when set, else its default one.
struct TSchemaList {
  rtl::StringList Schemas;
  std::string Initial;
};
TSchemaList ListSourceSchemas(TDBDictionary& dictionary);

/// What a source page says when the schema it should select is not listed.
std::string MissingSourceSchemaMessage(const std::string& schema);

/// The schema's tables, followed by its views when showViews.
rtl::StringList ListSourceTables(TDBDictionary& dictionary, const std::string& schema, bool showViews);

/// The source-set page's rows: one per name, checked when keep is empty (a fresh list) or when
/// the name is among keep, letter case ignored.
struct TTableChecks {
  rtl::StringList Names;
  std::vector<bool> Checked;
};
TTableChecks CheckTables(const rtl::StringList& names, const rtl::StringList* keep);

/// The database reader a page drives for its preview: reader itself, or the innermost reader
/// behind its decorators. Raises when that is no database reader.
TDBReader& UnwrapFilterReader(TDataReader& reader);

/// Points reader at the raw-quoted table, opens it limited to the preview rows, fills grid with
/// what it delivers and closes it again, also when reading fails. The reader is never asked for
/// its record count.
void PreviewSourceTable(TDBReader& reader, const TDBHelper& helper, const std::string& schema, const std::string& table,
                        TWizardGridModel& grid);
/// Lets sql through the read-only check on connection, then points reader at it, fills grid
/// with its first preview rows and closes it again, also when reading fails. The statement runs
/// once; no count is asked for.
void PreviewSourceQuery(TDBReader& reader, dac::Connection& connection, const std::string& sql, TWizardGridModel& grid);
