#pragma once

#include <string>

/// The command line's answer to SIGINT, SIGTERM and SIGHUP: the first asks the run to stop (as
/// the run page's Stop does), a second ends the process at once, as the signal does by default.
/// A signal that was ignored when the program started (nohup, a background job) stays ignored.
void WatchStopSignals();
/// The signal that asked for a stop; 0 while none did.
int StopSignal();
/// "Stopped by signal " and the signal's name ("SIGTERM").
std::string StopSignalText(int signal);
