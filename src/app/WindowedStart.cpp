#include "app/WindowedStart.h"

#include "app/App.h"
#include "app/DataApp.h"
#include "app/MainForm.h"
#include "ui/dialogs/ExceptionReportDlg.h"
#include "ui/dialogs/LogonBatchFileCreator.h"
#include "ui/dialogs/WindowErrorHooks.h"
#include "ui/forms/WindowMessagePump.h"
#include "ui/pages/SessionPageFactory.h"

#include <QApplication>
#include <QPointer>
#include <QSessionManager>
#include <QSocketNotifier>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <iostream>

namespace {

constexpr const char* kNoDisplay = "No display: start with parameters for a command-line run (see --help).";

/// Whether Qt will find something to show windows on: a platform named outright, or an X11 or
/// Wayland display.
bool HasDisplay() {
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

/// The message handler in place before the application's construction.
QtMessageHandler PreviousMessageHandler = nullptr;

/// Qt ends the process when its platform cannot start, as with a display that is set but does
/// not answer: the program says instead that it has no display, and ends with exit code 1.
void NoDisplayOnFatal(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtFatalMsg) {
    if (PreviousMessageHandler)
      PreviousMessageHandler(type, context, message);
    else
      std::cerr << message.toStdString() << std::endl;
    return;
  }
  std::cerr << kNoDisplay << std::endl;
  std::_Exit(1);
}

/// The signal handler's end of the pipe to the event loop.
int SignalWriteEnd = -1;

void SignalToPipe(int) {
  const char byte = 1;
  // Nothing else is safe in a signal handler; a full pipe already holds a close request.
  [[maybe_unused]] const ssize_t written = ::write(SignalWriteEnd, &byte, 1);
}

/// While it lives, SIGTERM and SIGINT close the window as its close button does: the signal is
/// carried through a socket pair into the event loop.
class TCloseOnSignals {
public:
  explicit TCloseOnSignals(QWidget& window) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, FPair.data()) != 0) return;
    // A full pipe already holds a close request: the handler never waits.
    ::fcntl(FPair[0], F_SETFL, ::fcntl(FPair[0], F_GETFL) | O_NONBLOCK);
    SignalWriteEnd = FPair[0];
    FNotifier = std::make_unique<QSocketNotifier>(FPair[1], QSocketNotifier::Read);
    QPointer<QWidget> target(&window);
    QObject::connect(FNotifier.get(), &QSocketNotifier::activated, [this, target] {
      char byte = 0;
      [[maybe_unused]] const ssize_t read = ::read(FPair[1], &byte, 1);
      if (target) target->close();
    });
    struct sigaction action {};
    action.sa_handler = SignalToPipe;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kSignals) ::sigaction(signal, &action, nullptr);
  }
  ~TCloseOnSignals() {
    if (!FNotifier) return;
    for (int signal : kSignals) std::signal(signal, SIG_DFL);
    FNotifier.reset();
    SignalWriteEnd = -1;
    ::close(FPair[0]);
    ::close(FPair[1]);
  }
  TCloseOnSignals(const TCloseOnSignals&) = delete;
  TCloseOnSignals& operator=(const TCloseOnSignals&) = delete;

private:
  static constexpr std::array<int, 2> kSignals = {SIGTERM, SIGINT};
  std::array<int, 2> FPair{-1, -1};
  std::unique_ptr<QSocketNotifier> FNotifier;
};

/// The windows' hooks for the length of the window's run.
class TWindowHooks {
public:
  TWindowHooks() {
    CurrentSessionPageFactory = &FPageFactory;
    InstallWindowMessagePump();
  }
  ~TWindowHooks() {
    RemoveWindowMessagePump();
    CurrentSessionPageFactory = nullptr;
  }
  TWindowHooks(const TWindowHooks&) = delete;
  TWindowHooks& operator=(const TWindowHooks&) = delete;

private:
  TDBToDBSessionPageFactory FPageFactory;
  const TWindowErrorHooks FErrorHooks{[] { return TApp::Instance().GetSystemInfo(); }};
};

int RunMainWindow() {
  const TWindowHooks hooks;
  // The window, its child windows and any wizard are gone when this returns, before the
  // application object frees the connections they read from.
  TMainForm window;
  const TCloseOnSignals closeOnSignals(window);
#ifndef QT_NO_SESSIONMANAGER
  // The end of the desktop session closes the window as its close button does; a window that
  // stays keeps the session.
  QObject::connect(qApp, &QGuiApplication::commitDataRequest, &window, [&window](QSessionManager& manager) {
    if (!window.close()) manager.cancel();
  });
#endif
  window.show();
  return QApplication::exec();
}

} // namespace

std::unique_ptr<QApplication> CreateWindowedApplication(int& argc, char** argv) {
  if (!HasDisplay()) {
    std::cerr << kNoDisplay << std::endl;
    return nullptr;
  }
  PreviousMessageHandler = qInstallMessageHandler(NoDisplayOnFatal);
  auto application = std::make_unique<QApplication>(argc, argv);
  qInstallMessageHandler(PreviousMessageHandler);
  // Qt sets the user's number format; the system reads and writes numbers in the "C" way.
  std::setlocale(LC_NUMERIC, "C");
  return application;
}

void InstallWindowedFace() {
  TWindowedFace face;
  face.Run = RunMainWindow;
  face.Report = ShowExceptionReport;
  face.NewBatchFileCreator = [] {
    return std::make_unique<TLogonBatchFileCreator>([] { return TDataApp::GetInstance().GetSourceLogonOption(); },
                                                    [] { return TDataApp::GetInstance().GetTargetLogonOption(); });
  };
  TApp::SetWindowedFace(std::move(face));
}
