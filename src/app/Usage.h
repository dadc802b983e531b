#pragma once

#include <string>

/// True when some parameter is exactly "--help" or "-h".
bool IsHelpRequest();
/// How to start the program: its parameters, the logon keys and the exit codes.
std::string UsageText();
