#include "app/DataApp.h"

#include "base/AppMode.h"

namespace {

constexpr std::int64_t kMaxProgressInterval = 1000;

} // namespace

TDataApp& TDataApp::GetInstance() { return AppInstanceAs<TDataApp>(RequireInstance("TDataApp not create.")); }

void TDataApp::Init() {
  TApp::Init();
  MaxProgressInterval = kMaxProgressInterval;
}
