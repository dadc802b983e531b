/*
 * Replaces the running process with the windowed program found next to it, passing the same
 * parameters. It also leaves the running program's path in an environment variable for the
 * windows' batch files.
 */
#include "app/WindowedProgram.h"

#include "convert/session/BatchOptions.h"
#include "platform/rtl/Files.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <system_error>

int StartWindowedProgram(const char* relativePath, char** argv) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::path running = rtl::RunningProgramFile(error);
  // When the running file cannot be found, argv[0] made absolute against the current folder is
  // used.
  if (error) running = fs::absolute(argv[0], error);
  const fs::path program = (running.parent_path() / relativePath).lexically_normal();
  // The windows' batch files run this program, which starts sooner.
  setenv(kCommandLineProgramVariable, running.c_str(), 1);
  execv(program.c_str(), argv);
  std::cerr << "The windows cannot start: " << program.string() << ": " << std::strerror(errno) << std::endl;
  return 1;
}
