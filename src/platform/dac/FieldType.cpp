/*
 * Names each field type by indexing a table kept in enum order; the static_assert stops the build
 * when the table and the enum differ in length.
 */
#include "platform/dac/FieldType.h"

#include <array>

namespace dac {
namespace {

constexpr std::array<std::string_view, 29> kNames = {
    "ftUnknown", "ftString",    "ftSmallint",   "ftInteger",       "ftWord",     "ftBoolean",
    "ftFloat",   "ftCurrency",  "ftBCD",        "ftDate",          "ftTime",     "ftDateTime",
    "ftBytes",   "ftVarBytes",  "ftAutoInc",    "ftBlob",          "ftMemo",     "ftGraphic",
    "ftFmtMemo", "ftFixedChar", "ftWideString", "ftLargeint",      "ftOraBlob",  "ftOraClob",
    "ftGuid",    "ftTimeStamp", "ftFMTBcd",     "ftFixedWideChar", "ftWideMemo",
};
static_assert(kNames.size() == static_cast<std::size_t>(FieldType::ftWideMemo) + 1);

} // namespace

std::string_view FieldTypeName(FieldType type) {
  const auto index = static_cast<std::size_t>(type);
  // A value outside the enum's range reads as "ftUnknown".
  return index < kNames.size() ? kNames[index] : kNames[0];
}

} // namespace dac
