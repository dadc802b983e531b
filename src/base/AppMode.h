#pragma once

/// Whether the program runs with its windows (a command-line run never does). The application
/// object sets it once, at the start of the windowed branch.
bool IsGUIMode();
void SetGUIMode(bool guiMode);
