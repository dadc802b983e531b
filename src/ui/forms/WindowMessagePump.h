#pragma once

/// Makes the engine's message pump handle the window's pending events, so that a run or a
/// download on the window's thread keeps the window drawn and lets Stop be pressed. The
/// windowed start installs it; a command-line run never does.
void InstallWindowMessagePump();
/// Takes the pump away again.
void RemoveWindowMessagePump();
