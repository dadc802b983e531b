/*
 * Fills a table structure from one side's dictionary. FillStruct reads a named table's column
 * types and fields, FetchFieldNamesAndTypes describes a statement's result, and both record where
 * each result column came from, so GetDeclaredTypes can look up declared types later.
 * SetDBObjectFactory must come first; every other method raises a usage error without it.
 */
#include "db/DBTableStruct.h"

#include "base/log/Log.h"
#include "base/text/ListText.h"
#include "db/DBObjectFactory.h"
#include "db/schema/DBDictionary.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"

#include <map>
#include <utility>

void TDBTableStruct::SetDBObjectFactory(TDBObjectFactory& factory) {
  FDBObjectFactory = &factory;
  SetDBType(factory.GetDBType());
}

TDBObjectFactory& TDBTableStruct::Factory() const {
  if (!FDBObjectFactory) throw rtl::EUsageError("TDBTableStruct", "no database object factory");
  return *FDBObjectFactory;
}

void TDBTableStruct::FillStruct() {
  TLogger& log = TLog::GetDefaultLogger();
  TDBDictionary& dictionary = Factory().GetDictionary();
  log.Info("TDBTableStruct.FillStruct, DBType: " + DBType());
  // One reading from the dictionary gives both the column types and the result fields.
  TTableStructureReading reading = dictionary.ReadTableStructure(Schema, TableName);
  FieldDBTypes = std::move(reading.FieldDBTypes);
  log.Info("TDBTableStruct.FillStruct, GetFieldDBTypes: " + Schema + "." + TableName);
  TakeFields(reading.Fields);
  // The select-all statement is built only for this log line; the fields came from the reading
  // above.
  log.Info("TDBTableStruct.FillStruct, FetchFieldNamesAndTypes: " + dictionary.GetSelectAllSql(Schema, TableName) +
           " where 1=0");
}

void TDBTableStruct::FetchFieldNamesAndTypes(const std::string& sql) {
  TakeFields(Factory().GetDictionary().DescribeResult(sql));
}

void TDBTableStruct::TakeFields(const std::vector<dac::FieldDef>& fields) {
  // Every list is cleared first, so a second fetch replaces the first instead of adding to it.
  TableFieldNames.Clear();
  FieldNames.Clear();
  FieldTypes.Clear();
  FieldSizes.Clear();
  FFieldOrigins.clear();
  for (const auto& field : fields) {
    // A duplicate name raises before it is added, which leaves the lists partly filled.
    if (FieldNames.IndexOf(field.Name) >= 0)
      throw rtl::EUserError("The query returns more than one column named \"" + field.Name +
                            "\"; give each column its own name.");
    TableFieldNames.Add(field.Name);
    FieldNames.Add(field.Name);
    FieldTypes.SetType(field.Name, field.DataType);
    // Sizes of zero or less are left out, so FieldSizes lists only the sized fields.
    if (field.Size > 0) SetValueOfName(FieldSizes, field.Name, rtl::IntToStr(field.Size));
    FFieldOrigins.push_back({field.Name, field.OriginSchema, field.OriginTable, field.OriginColumn});
  }
}

rtl::StringList TDBTableStruct::GetDeclaredTypes() const {
  TDBDictionary& dictionary = Factory().GetDictionary();
  // SQLite names the schema of an origin "main"; its dictionary has none.
  const bool schemas = dictionary.HasSchemas();
  std::map<std::pair<std::string, std::string>, rtl::StringList> tables;
  rtl::StringList declared;
  for (const TFieldOrigin& origin : FFieldOrigins) {
    std::string type;
    if (!origin.Table.empty() && !origin.Column.empty()) {
      const auto key = std::make_pair(schemas ? origin.Schema : std::string(), origin.Table);
      // Each table's types are read from the dictionary once: two columns of the same table make
      // one GetDBFieldTypes call.
      auto at = tables.find(key);
      if (at == tables.end()) at = tables.emplace(key, dictionary.GetDBFieldTypes(key.first, key.second)).first;
      type = ValueOfName(at->second, origin.Column);
    }
    SetValueOfName(declared, origin.Name, type);
  }
  return declared;
}
