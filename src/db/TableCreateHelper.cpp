#include "db/TableCreateHelper.h"

#include "base/ListText.h"
#include "base/Log.h"
#include "db/DBObjectFactory.h"
#include "db/dialects/DBHelper.h"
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
    const int size = static_cast<int>(rtl::StrToInt64Def(ValueOfName(fieldSizes, name), 0));
    SetValueOfName(FieldTypes, name, TypeMap.GetType(ValueOfLine(line), size));
  }
  if (const auto helper = TDBObjectFactory::CreateDBHelper(destKind)) helper->AdjustColumnTypes(FieldTypes);
  log.Debug("Dest DB Type: " + std::string(destKind));
  log.Debug(FieldTypes.Text());
}
