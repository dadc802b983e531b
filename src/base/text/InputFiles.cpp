/*
 * Checks and loads session, workspace and SQL input files, raising errors that name the file by
 * its role. CheckInputFile inspects the file with stat before anything is read. LoadInputTextFile
 * runs that check, test-reads one byte, loads the text through LoadTextFileUnchanged and rejects
 * text holding a zero byte.
 */
#include "base/text/InputFiles.h"

#include "base/text/TextFiles.h"
#include "platform/rtl/Exception.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace {

std::string Named(std::string_view kind, const std::string& fileName) { return std::string(kind) + " " + fileName; }

} // namespace

void CheckInputFile(std::string_view kind, const std::string& fileName) {
  struct stat info {};
  if (stat(fileName.c_str(), &info) != 0) return;
  if (S_ISDIR(info.st_mode)) throw rtl::EIOError(Named(kind, fileName) + " is a folder, not a file.");
  // The limit is 64 << 20 = 67108864 bytes.
  if (static_cast<std::uintmax_t>(info.st_size) > kMaxInputFileBytes)
    throw rtl::EIOError(Named(kind, fileName) + " is larger than 64 MiB (" + std::to_string(info.st_size) +
                        " bytes): it was not read.");
}

std::string LoadInputTextFile(std::string_view kind, const std::string& fileName) {
  CheckInputFile(kind, fileName);
  // Opened and read once here, so that what fails is told in the file's name and the system's words.
  std::ifstream probe(fileName, std::ios::binary);
  char first = 0;
  // An empty file passes: its read fails with eof set. errno then holds the system's reason for a
  // failed open or read.
  if (!probe || (!probe.read(&first, 1) && !probe.eof()))
    throw rtl::EIOError("Can not read " + Named(kind, fileName) + ": " + std::strerror(errno) + ".");
  probe.close();
  std::string text;
  try {
    text = LoadTextFileUnchanged(fileName);
  } catch (const rtl::Exception& error) {
    // The loader's rtl::Exception is rethrown as EIOError, prefixed with the file's role and name.
    throw rtl::EIOError("Can not read " + Named(kind, fileName) + ": " + error.Message());
  }
  if (text.find('\0') != std::string::npos) throw rtl::EIOError(Named(kind, fileName) + " is not a text file.");
  return text;
}
