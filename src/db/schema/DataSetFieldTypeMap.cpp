/*
 * Maps dataset field type names to the column type texts of a destination kind. The constructor
 * loads one name=value list per kind from DataSetTypeLists. SelectDBType points FList at one of
 * those lists, and GetType reads from it, so GetType returns "" until a kind listed in
 * kTypeMapKinds has been selected.
 */
#include "db/schema/DataSetFieldTypeMap.h"

#include "base/DBKind.h"
#include "db/schema/DBFieldTypeMapLists.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/StringReplace.h"

namespace {

constexpr std::string_view kStringKey = "string";
constexpr std::string_view kUnknownKey = "unknown";
/// utf8mb4 characters that one varchar may hold within MySQL's 65535-byte row.
constexpr int kMysqlMaxVarcharSize = 16383;
constexpr int kMysqlMaxBinarySize = 255;

bool IsTextKey(const std::string& key) {
  return key == "string" || key == "widestring" || key == "fixedchar" || key == "fixedwidechar";
}

} // namespace

TDataSetFieldTypeMap::TDataSetFieldTypeMap(const TDBImportSettings& settings)
    : FDefaultFieldType(settings.DefaultFieldType) {
  for (std::size_t kind = 0; kind < kTypeMapKinds.size(); ++kind) {
    for (const auto& [name, value] : DataSetTypeLists()[kind]) FLists[kind].SetValues(name, value);
  }
}

void TDataSetFieldTypeMap::SelectDBType(std::string_view kind) {
  const int index = TypeMapKindIndex(kind);
  if (index < 0) return;
  FDBType = kind;
  FList = &FLists[index];
}

std::string TDataSetFieldTypeMap::SizedMysqlType(const std::string& key, int size) const {
  if (size <= 0) return {};
  // For example, a MySQL string of size 40 gives "varchar(40)", and one of size 20000 gives
  // "longtext".
  if (IsTextKey(key)) return size > kMysqlMaxVarcharSize ? "longtext" : "varchar(" + rtl::IntToStr(size) + ")";
  if (key == "bytes" && size <= kMysqlMaxBinarySize) return "binary(" + rtl::IntToStr(size) + ")";
  if (key == "varbytes" && size <= kMysqlMaxBinarySize) return "varbinary(" + rtl::IntToStr(size) + ")";
  return {};
}

std::string TDataSetFieldTypeMap::GetType(std::string_view fieldTypeName, int size) const {
  if (FList == nullptr) return {};
  // "ftString" becomes "string" and "ftWideMemo" becomes "widememo", which are the keys the lists
  // use.
  const std::string key = rtl::StringReplace(rtl::LowerCase(fieldTypeName), "ft", "");
  std::string result;
  if (key == kStringKey && !FDefaultFieldType.empty()) {
    result = FDefaultFieldType;
  } else if (FDBType == DBTypeMysql) {
    result = SizedMysqlType(key, size);
  }
  // Cases the rules above decline, such as a size of 0 or MySQL bytes of size 300, fall back to
  // the list entry; a key the list lacks falls back to its "unknown" entry.
  if (result.empty()) result = FList->Values(key);
  if (result.empty()) result = FList->Values(kUnknownKey);
  return result;
}
