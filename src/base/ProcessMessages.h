#pragma once

#include "base/log/Clock.h"

#include <functional>

/// The windowed program sets a hook that handles pending window messages, so that long
/// loops on the GUI thread keep the window alive and let Stop be pressed. A command-line
/// run sets none. Set to an empty function to remove it.
void SetProcessMessagesHook(std::function<void()> hook);
/// Calls the hook when one is set.
void ProcessMessages();
/// Calls the hook when at least a second on clock has passed since the last call through here:
/// for the steps of long work between which the window should still answer.
void ProcessMessagesEverySecond(TClock& clock);
