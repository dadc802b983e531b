#pragma once

#include "base/AppMode.h"

namespace testsupport {

/// While it lives the process is in the windowed run's mode: among other things, a run writes
/// the lines of its session's log file.
class GuiMode {
public:
  GuiMode() { SetGUIMode(true); }
  ~GuiMode() { SetGUIMode(false); }
  GuiMode(const GuiMode&) = delete;
  GuiMode& operator=(const GuiMode&) = delete;
};

} // namespace testsupport
