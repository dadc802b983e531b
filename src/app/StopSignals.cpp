/*
 * Turns the first SIGINT, SIGTERM or SIGHUP into a recorded stop request that the run polls
 * through StopSignal, and turns a repeat into the signal's default action.
 */
#include "app/StopSignals.h"

#include <csignal>

namespace {

constexpr int kWatched[] = {SIGINT, SIGTERM, SIGHUP};

volatile std::sig_atomic_t gStopSignal = 0;

void OnStopSignal(int signal) {
  // Only a plain flag store happens here, which is all a handler may safely do; the run reads it
  // later.
  if (gStopSignal == 0) {
    gStopSignal = signal;
    return;
  }
  // The second one: the signal's own default, delivered as soon as this handler returns.
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

} // namespace

void WatchStopSignals() {
  for (const int signal : kWatched) {
    struct sigaction previous {};
    // Skips a signal that was ignored at start or whose state cannot be read.
    if (sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = &OnStopSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
  }
}

int StopSignal() { return gStopSignal; }

std::string StopSignalText(int signal) {
  // Any other signal falls back to its number, giving "Stopped by signal " and the digits.
  const char* name = signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : signal == SIGHUP ? "SIGHUP" : "";
  return "Stopped by signal " + (*name != '\0' ? std::string(name) : std::to_string(signal));
}
