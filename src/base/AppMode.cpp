/*
 * Holds the windowed-mode flag in one file-local variable, false until set.
 */
#include "base/AppMode.h"

namespace {
bool guiMode = false;
} // namespace

bool IsGUIMode() { return guiMode; }

void SetGUIMode(bool value) { guiMode = value; }
