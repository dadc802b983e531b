#pragma once

#include <string>

/// The process's command line as main received it, split by the operating system and never
/// re-split, unquoted or expanded. main hands it over before anything reads it.
void SetProcessArgs(int argc, char** argv);
/// The number of parameters after the program's own name.
int ParamCount();
/// Parameter index (0 is the program's own name); empty outside 0..ParamCount().
std::string ParamStr(int index);
/// Overwrites parameter index after its first "=" in the process's own memory, so the value no
/// longer shows in the process list; the length stays, the bytes become blanks.
void BlankParamValue(int index);
