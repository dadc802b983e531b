#include "base/AppMode.h"

namespace {
bool guiMode = false;
} // namespace

std::int64_t MaxProgressInterval = 1000;

bool IsGUIMode() { return guiMode; }

void SetGUIMode(bool value) { guiMode = value; }
