#include "app/Lithomere.h"
#include "app/ProcessArgs.h"
#include "base/log/DebugHelper.h"
#include "base/log/Log.h"
#include "platform/rtl/Exception.h"

#include <exception>
#include <iostream>
#include <memory>

#ifdef LITHOMERE_WINDOWED_PROGRAM
#include "app/WindowedProgram.h"
#endif

#ifdef LITHOMERE_WINDOWS
#include "app/WindowedStart.h"

#include <QApplication>
#endif

namespace {

/// The process-wide services every part relies on, started in their order and stopped in the
/// reverse order when the run ends, however it ends.
class TUnits {
public:
  TUnits() {
    TLog::GetDefaultLogger();
    TDebugHelper::Init();
  }
  ~TUnits() { TDebugHelper::Done(); }
  TUnits(const TUnits&) = delete;
  TUnits& operator=(const TUnits&) = delete;
};

} // namespace

int main(int argc, char** argv) {
#ifdef LITHOMERE_WINDOWED_PROGRAM
  if (argc <= 1) return StartWindowedProgram(LITHOMERE_WINDOWED_PROGRAM, argv);
#endif
  SetProcessArgs(argc, argv);
#ifdef LITHOMERE_WINDOWS
  // Without parameters the windows run: the application comes first, so that a failure while
  // the application object is built shows its report. It goes last, after the window.
  std::unique_ptr<QApplication> application;
  if (argc <= 1) {
    application = CreateWindowedApplication(argc, argv);
    if (!application) return 1;
    InstallWindowedFace();
  }
#endif
  try {
    TUnits units;
    return TLithomere::Instance().Run();
  } catch (const rtl::EAbort&) {
    // The application object said why when it gave up.
    return 1;
  } catch (const std::exception& e) {
    TApp::ReportError(e.what());
    return 1;
  }
}
