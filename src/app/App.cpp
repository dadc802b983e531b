/*
 * Keeps the process's single application object in a function-local static owned by a unique_ptr,
 * installed once by Adopt and released by FreeInstance after Shutdown. Run picks the path: a help
 * request prints the usage, a start without parameters hands over to the windowed face's Run (or
 * prints the usage on stderr and returns 1 when no face is installed), and any parameter leads to
 * RunCommandLine, whose exceptions go to HandleException. In the windowed run, two scope guards
 * keep an error-level exception log and the error memory log alive for exactly the length of the
 * face's Run. The windowed face is a separate static, so it can be set before any application
 * object exists.
 */
#include "app/App.h"

#include "app/ProcessArgs.h"
#include "app/Usage.h"
#include "base/AppMode.h"
#include "base/log/ExceptionStat.h"
#include "base/log/FileLogAppender.h"
#include "base/log/Log.h"
#include "base/log/LogUtils.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Files.h"

#include <iostream>
#include <system_error>

namespace {

// Constructed on first use, so any static accessor can reach the slot even before Adopt has run.
std::unique_ptr<TApp>& Singleton() {
  static std::unique_ptr<TApp> app;
  return app;
}

TWindowedFace& Face() {
  static TWindowedFace face;
  return face;
}

/// Keeps an appender on "Global" while it lives: nothing writes through it once it is gone.
class TAttachedAppender {
public:
  explicit TAttachedAppender(TLogAppender& appender) : FAppender(appender) {
    TLog::GetDefaultLogger().AddAppender(FAppender);
  }
  // Detaching here means the appender, a local of RunWindowed, is never written to after it is
  // destroyed.
  ~TAttachedAppender() { TLog::GetDefaultLogger().RemoveAppender(FAppender); }
  TAttachedAppender(const TAttachedAppender&) = delete;
  TAttachedAppender& operator=(const TAttachedAppender&) = delete;

private:
  TLogAppender& FAppender;
};

/// The error memory log for the length of the windowed run.
class TErrorMemoryLog {
public:
  TErrorMemoryLog() { TExceptionStat::Init(); }
  ~TErrorMemoryLog() { TExceptionStat::Done(); }
  TErrorMemoryLog(const TErrorMemoryLog&) = delete;
  TErrorMemoryLog& operator=(const TErrorMemoryLog&) = delete;
};

/// The running executable, as the system knows it; the name it was started by when that fails.
std::string ExecutablePath() {
  std::error_code error;
  const std::string path = rtl::RunningProgramFile(error);
  // Falls back to the name the process was started by when the system cannot give the running
  // file.
  return error ? ParamStr(0) : path;
}

} // namespace

TApp::TApp() : FApplicationName(ApplicationNameOf(ExecutablePath())) {}

TApp::~TApp() = default;

// The folder is cut at the last '/' and the first ".exe" is erased wherever it stands,
// case-sensitively: "/opt/x/tool.exe" gives "tool", and "a.exe.bak" gives "a.bak".
std::string TApp::ApplicationNameOf(std::string_view path) {
  const auto slash = path.find_last_of('/');
  std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
  const auto ext = name.find(".exe");
  if (ext != std::string::npos) name.erase(ext, 4);
  return name;
}

TApp& TApp::Instance() { return RequireInstance("TApp not create."); }

TApp& TApp::RequireInstance(std::string_view notCreatedText) {
  if (!Singleton()) throw rtl::EInternalError(std::string(notCreatedText));
  return *Singleton();
}

bool TApp::IsCreated() { return Singleton() != nullptr; }

void TApp::Adopt(std::unique_ptr<TApp> app) {
  // A second Adopt leaves the first instance in place, and the rejected app is destroyed with its
  // unique_ptr.
  if (Singleton()) throw rtl::EAbort("");
  Singleton() = std::move(app);
}

void TApp::FreeInstance() {
  if (!Singleton()) return;
  // Shutdown runs before reset, so it still sees a whole object, derived levels included.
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
    if (Face().Run) return RunWindowed();
    // A program built without windows says how to start it instead.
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

int TApp::RunWindowed() {
  SetGUIMode(true);
  // exceptionLog is declared before the guard that attaches it, so the guard detaches it before it
  // is destroyed.
  TFileLogAppender exceptionLog(GetExceptionLogFileName());
  exceptionLog.SetLevelError();
  const TAttachedAppender attached(exceptionLog);
  const TErrorMemoryLog errorMemoryLog;
  return Face().Run();
}

int TApp::RunCommandLine() { return 1; }

void TApp::SetWindowedFace(TWindowedFace face) { Face() = std::move(face); }

const TWindowedFace& TApp::GetWindowedFace() { return Face(); }

void TApp::ReportError(const std::string& message) {
  if (Face().Report)
    Face().Report(message);
  else
    std::cerr << message << std::endl;
}

std::string TApp::GetSystemInfo() const { return GetOSName(); }

// A logger that throws is ignored, so the report below still reaches the user.
void TApp::HandleException(const std::exception& e) {
  try {
    TLog::GetDefaultLogger().Error(e.what());
  } catch (const std::exception&) {
    // A log that cannot take the line must not hide the exception being reported.
  }
  if (IsGUIMode())
    ReportError(e.what());
  else
    std::cerr << e.what() << std::endl;
  // Clearing after the report keeps the same error from being reported again.
  TExceptionStat::Clear();
}
