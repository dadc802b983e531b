#include "convert/task/SessionFileSetting.h"

#include "platform/rtl/Convert.h"

#include <array>

namespace {

struct SessionKind {
  const char* ConvertType;
  TSessionFileSetting Setting;
};

const std::array<SessionKind, 4> kSessionKinds = {{
    {"TableToTable", {"Import From Table Session(*.uld)|*.uld", "uld", "Load"}},
    {"QueryToTable", {"Import From Query Session(*.ulq)|*.ulq", "ulq", "Load"}},
    {"TableSetToTableSet", {"Batch Table Import Session(*.ula)|*.ula", "ula", "Load"}},
    {"TableSetToTable", {"Similar Tables To 1 Table Import Session(*.uls)|*.uls", "uls", "Load"}},
}};

} // namespace

TSessionFileSetting SessionFileSettingOf(const std::string& convertType) {
  for (const SessionKind& kind : kSessionKinds)
    if (kind.ConvertType == convertType) return kind.Setting;
  return {};
}

std::string ConvertTypeOfSessionExt(const std::string& ext) {
  for (const SessionKind& kind : kSessionKinds)
    if (rtl::SameText(ext, "." + kind.Setting.DefaultExt)) return kind.ConvertType;
  return {};
}
