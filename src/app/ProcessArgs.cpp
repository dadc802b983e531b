/*
 * Stores main's argc and argv pointers as they are, so later calls read parameters by index and
 * can blank values in place, in the same memory.
 */
#include "app/ProcessArgs.h"

#include <cstring>

namespace {

int ArgCount = 0;
char** ArgValues = nullptr;

} // namespace

void SetProcessArgs(int argc, char** argv) {
  ArgCount = argc;
  ArgValues = argv;
}

// A count of 0 gives 0 rather than -1.
int ParamCount() { return ArgCount > 0 ? ArgCount - 1 : 0; }

std::string ParamStr(int index) {
  if (index < 0 || index >= ArgCount || ArgValues[index] == nullptr) return {};
  return ArgValues[index];
}

void BlankParamValue(int index) {
  if (index < 0 || index >= ArgCount || ArgValues[index] == nullptr) return;
  char* equals = std::strchr(ArgValues[index], '=');
  if (equals == nullptr) return;
  // "password=abc" becomes "password=   ": same length, the "=" is kept.
  std::memset(equals + 1, ' ', std::strlen(equals + 1));
}
