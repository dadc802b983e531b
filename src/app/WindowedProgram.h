#pragma once

/// Hands the process over to the windowed program: replaces it with the program at relativePath
/// from the running program's folder, with the same parameters. The command-line program loads
/// none of the windows' libraries, which take most of a start. Returns only when the hand-over
/// fails, having said why on stderr: the exit code then.
int StartWindowedProgram(const char* relativePath, char** argv);
