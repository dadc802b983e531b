/*
 * Decides whether two path names reach one file. Existing files are compared by the device and
 * inode that stat reports. When either stat fails, each path is made absolute, resolved as far as
 * it exists, lexically normalised and compared as text.
 */
#include "base/text/SameFile.h"

#include "platform/rtl/Files.h"

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace {

bool StatOf(const std::string& path, struct stat& status) { return ::stat(path.c_str(), &status) == 0; }

std::filesystem::path ResolvedPath(const std::string& path) {
  std::error_code ignored;
  const std::filesystem::path resolved =
      std::filesystem::weakly_canonical(std::filesystem::absolute(path, ignored), ignored);
  return resolved.lexically_normal();
}

} // namespace

bool IsSameFile(std::string_view first, std::string_view second) {
  if (first.empty() || second.empty()) return false;
  const std::string a = rtl::NormalizePath(first);
  const std::string b = rtl::NormalizePath(second);
  struct stat statusA {};
  struct stat statusB {};
  // The inode test needs both files to exist, and then a hard link or a different spelling of one
  // file still matches.
  if (StatOf(a, statusA) && StatOf(b, statusB))
    return statusA.st_dev == statusB.st_dev && statusA.st_ino == statusB.st_ino;
  return ResolvedPath(a) == ResolvedPath(b);
}
