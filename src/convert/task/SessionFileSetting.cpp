/*
 * Maps each of four convert types to its session file kind through one fixed table, searched
 * linearly both ways: by type for the setting, by extension for the type. All four kinds use
 * section "Load".
 */
#include "convert/task/SessionFileSetting.h"

#include "platform/rtl/Convert.h"

#include <array>

namespace {

struct SessionKind {
  TConvertType ConvertType;
  TSessionFileSetting Setting;
};

// A convert type missing here gets an empty setting, and no extension maps to it.
const std::array<SessionKind, 4> kSessionKinds = {{
    {TConvertType::TableToTable, {"Import From Table Session(*.uld)|*.uld", "uld", "Load"}},
    {TConvertType::QueryToTable, {"Import From Query Session(*.ulq)|*.ulq", "ulq", "Load"}},
    {TConvertType::TableSetToTableSet, {"Batch Table Import Session(*.ula)|*.ula", "ula", "Load"}},
    {TConvertType::TableSetToTable, {"Similar Tables To 1 Table Import Session(*.uls)|*.uls", "uls", "Load"}},
}};

} // namespace

TSessionFileSetting SessionFileSettingOf(TConvertType convertType) {
  for (const SessionKind& kind : kSessionKinds)
    if (kind.ConvertType == convertType) return kind.Setting;
  return {};
}

std::optional<TConvertType> ConvertTypeOfSessionExt(const std::string& ext) {
  for (const SessionKind& kind : kSessionKinds)
    if (rtl::SameText(ext, "." + kind.Setting.DefaultExt)) return kind.ConvertType;
  return std::nullopt;
}
