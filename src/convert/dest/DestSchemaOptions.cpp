/*
 * Holds the schema a destination writes to. It starts from the factory dictionary's default and is
 * stored under "DestSchema", with the older "Schema" key read when that one is empty.
 */
#include "convert/dest/DestSchemaOptions.h"

#include "db/DBObjectFactory.h"
#include "db/schema/DBDictionary.h"

TDestSchemaOptions::TDestSchemaOptions(const TDBObjectFactory& factory)
    : DestSchema(factory.GetDictionary().GetDefaultSchema()) {}

void TDestSchemaOptions::SaveToFile(const std::string& fileName, const std::string& section) const {
  OpenSessionFile(fileName).WriteString(section, "DestSchema", DestSchema);
}

void TDestSchemaOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
  const rtl::IniFile ini = OpenSessionFile(fileName);
  DestSchema = ini.ReadString(section, "DestSchema", "");
  // A session with neither key leaves the schema empty rather than restoring the dictionary's
  // default.
  if (DestSchema.empty()) DestSchema = ini.ReadString(section, "Schema", "");
}

bool TDestSchemaOptions::IsSame(const TDataConvertModel& other) const {
  return DestSchema == ModelAs<TDestSchemaOptions>(other).DestSchema;
}
