/*
 * Fills FieldTypes with the column types of a new destination table. Each source field's type and
 * known size first goes through the type map, and the destination dialect then adjusts the list.
 * For a SQLite query into MySQL, a second pass replaces columns with types measured from the
 * query's values, or mapped from their declared SQLite types. Both passes log the types they
 * produce.
 */
#include "db/TableCreateHelper.h"

#include "base/DBKind.h"
#include "base/log/Log.h"
#include "base/text/ListText.h"
#include "db/DBObjectFactory.h"
#include "db/dialects/DBHelper.h"
#include "db/schema/DBFieldTypeMap.h"
#include "db/schema/StoredValueWidening.h"
#include "db/schema/TableInfo.h"
#include "formats/TableStruct.h"
#include "platform/rtl/Convert.h"

void TTableCreateHelper::BuildFieldTypes(const rtl::StringList& fieldTypeList, std::string_view destKind,
                                         const rtl::StringList& fieldSizes) {
  TypeMap.SelectDBType(destKind);
  auto& log = TLog::GetDefaultLogger();
  log.Debug("Source DB Type: Query");
  log.Debug(fieldTypeList.Text());
  FieldTypes.Clear();
  for (const auto& line : fieldTypeList) {
    const std::string name = NameOfLine(line);
    // A size that is missing or not a number gives 0.
    const int size = static_cast<int>(rtl::StrToInt64Def(ValueOfName(fieldSizes, name), 0));
    SetValueOfName(FieldTypes, name, TypeMap.GetType(ValueOfLine(line), size));
  }
  // A destination kind without a dialect helper keeps the mapped types unchanged.
  if (const auto helper = TDBObjectFactory::CreateDBHelper(destKind)) helper->AdjustColumnTypes(FieldTypes);
  log.Debug("Dest DB Type: " + std::string(destKind));
  log.Debug(FieldTypes.Text());
}

void TTableCreateHelper::BuildQueryFieldTypes(dac::Connection& connection, const TTableStruct& source,
                                              const rtl::StringList& declaredTypes, const std::string& sql,
                                              std::string_view sourceKind, std::string_view destKind) {
  BuildFieldTypes(source.GetFieldTypes(), destKind, source.FieldSizes);
  // Only a SQLite source writing into MySQL goes on to the measuring pass.
  if (sourceKind != DBTypeSqlite || destKind != DBTypeMysql) return;
  TTableInfo info;
  TDBFieldTypeMap map;
  map.SelectSourceDBType(sourceKind);
  map.SelectDestDBType(destKind);
  // This builds a table description of the result, so the query can be widened like a table. An
  // expression column gets an empty declared type.
  for (const auto& name : source.FieldNames) {
    info.ColumnNames.Add(name);
    SetValueOfName(info.ColumnTypes, name, ValueOfName(declaredTypes, name));
  }
  const rtl::StringList measured = WidenQueryToStoredValues(connection, sql, info, map);
  const rtl::StringList mapped = map.ConvertTypes(info.ColumnTypes);
  for (const auto& name : source.FieldNames) {
    // A measured type wins. A declared column without a measured type gets its SQLite mapping. An
    // expression with no measured values keeps the type from BuildFieldTypes.
    const int at = IndexOfLineName(measured, name);
    if (at >= 0)
      SetValueOfName(FieldTypes, name, ValueOfLine(measured[at]));
    else if (!ValueOfName(declaredTypes, name).empty())
      SetValueOfName(FieldTypes, name, ValueOfName(mapped, name));
  }
  TLog::GetDefaultLogger().Debug("Dest DB Type after measuring the query: " + FieldTypes.Text());
}
