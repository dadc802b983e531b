#include "app/App.h"

#include "app/ProcessArgs.h"
#include "app/Usage.h"
#include "base/AppMode.h"
#include "base/ExceptionStat.h"
#include "base/Log.h"
#include "base/LogUtils.h"
#include "platform/rtl/Exception.h"

#include <filesystem>
#include <iostream>
#include <system_error>

namespace {

std::unique_ptr<TApp>& Singleton() {
  static std::unique_ptr<TApp> app;
  return app;
}

/// The running executable, as the system knows it; the name it was started by when that fails.
std::string ExecutablePath() {
  std::error_code error;
  const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? ParamStr(0) : path.string();
}

} // namespace

TApp::TApp() : FApplicationName(ApplicationNameOf(ExecutablePath())) {}

TApp::~TApp() = default;

std::string TApp::ApplicationNameOf(std::string_view path) {
  const auto slash = path.find_last_of('/');
  std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
  const auto ext = name.find(".exe");
  if (ext != std::string::npos) name.erase(ext, 4);
  return name;
}

TApp& TApp::Instance() { return RequireInstance("TApp not create."); }

TApp& TApp::RequireInstance(std::string_view notCreatedText) {
  if (!Singleton()) throw rtl::Exception(std::string(notCreatedText));
  return *Singleton();
}

bool TApp::IsCreated() { return Singleton() != nullptr; }

void TApp::Adopt(std::unique_ptr<TApp> app) {
  if (Singleton()) throw rtl::EAbort("");
  Singleton() = std::move(app);
}

void TApp::FreeInstance() {
  if (!Singleton()) return;
  Singleton()->Shutdown();
  Singleton().reset();
}

bool TApp::IsGUIMode() { return Singleton() && ::IsGUIMode(); }

bool TApp::IsCommandLineMode() const { return ParamCount() > 0; }

void TApp::Init() {}

int TApp::Run() {
  TLog::GetDefaultLogger().Debug("Start " + FApplicationName);
  Init();
  if (IsHelpRequest()) {
    std::cout << UsageText();
    return 0;
  }
  if (!IsCommandLineMode()) {
    // The windows are not part of this program yet: a start without parameters says how to
    // start it instead.
    std::cerr << UsageText();
    return 1;
  }
  try {
    return RunCommandLine();
  } catch (const std::exception& e) {
    HandleException(e);
    return 1;
  }
}

int TApp::RunCommandLine() { return 1; }

std::string TApp::GetSystemInfo() const { return GetOSName(); }

void TApp::HandleException(const std::exception& e) {
  try {
    TLog::GetDefaultLogger().Error(e.what());
  } catch (const std::exception&) {
    // A log that cannot take the line must not hide the exception being reported.
  }
  std::cerr << e.what() << std::endl;
  TExceptionStat::Clear();
}
