/*
 * Lists a schema's tables or views by opening the connection's Tables metadata. The query is
 * restricted to the connection's database, the normalized schema and a table type, and the
 * TABLE_NAME of each row is collected in order.
 */
#include "db/schema/UniDBDictionary.h"

#include "base/ConnectionText.h"
#include "platform/dac/Connection.h"
#include "platform/dac/MetaData.h"
#include "platform/dac/Query.h"

std::string TUniDBDictionary::GetConnectionDescription() const { return GetConnectionText(Connection()); }

rtl::StringList TUniDBDictionary::GetTables(const std::string& schema) { return GetTablesOfType(schema, "TABLE"); }

rtl::StringList TUniDBDictionary::GetViews(const std::string& schema) { return GetTablesOfType(schema, "VIEW"); }

rtl::StringList TUniDBDictionary::GetTablesOfType(const std::string& schema, const std::string& tableType) {
  dac::MetaData meta(Connection());
  meta.SetMetaDataKind("Tables");
  meta.SetRestriction("TABLE_CATALOG", Connection().Database());
  // The schema goes through NormalizeName before it is used as a restriction, so it is matched in
  // the form the metadata expects.
  meta.SetRestriction("TABLE_SCHEMA", NormalizeName(schema));
  meta.SetRestriction("TABLE_TYPE", tableType);
  meta.Open();
  rtl::StringList names;
  for (; !meta.Eof(); meta.Next()) names.Add(meta.AsString("TABLE_NAME"));
  return names;
}

std::unique_ptr<dac::Query> TUniDBDictionary::CreateQuery() const { return std::make_unique<dac::Query>(Connection()); }
