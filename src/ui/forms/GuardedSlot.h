#pragma once

#include <exception>
#include <functional>

/// Runs what a slot does and hands any error it raises to the exception handler, so that no
/// exception reaches Qt's event loop.
void RunGuarded(const std::function<void()>& action);

/// Runs what a slot does and shows the message of any error it raises in an error box, for work
/// whose failures are the user's to read (a database's answer) rather than faults to report.
void RunShowingErrors(const std::function<void()>& action);

/// What the windows do with an error that escapes a slot. The application object installs its
/// own; without one the error is shown in an error box.
using TExceptionHandler = std::function<void(const std::exception&)>;
/// Installs handler for every slot from now on; an empty one brings the error box back.
void SetExceptionHandler(TExceptionHandler handler);
