/*
 * Records a folder tree as a map from each entry's relative path to its mode line and bytes, so
 * two snapshots are equal only when names, permission bits and file contents all match.
 */
#include "support/FolderSnapshot.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace testsupport {

std::map<std::string, std::string> FolderSnapshot(const std::string& folder) {
  std::map<std::string, std::string> files;
  if (!std::filesystem::exists(folder)) return files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    // generic_string uses "/" separators, so keys look the same on every platform.
    const std::string name = std::filesystem::relative(entry.path(), folder).generic_string();
    // symlink_status takes a link's own bits, not its target's; directories get only this mode
    // line.
    const auto permissions = static_cast<unsigned>(entry.symlink_status().permissions());
    std::string content = "mode " + std::to_string(permissions) + "\n";
    if (entry.is_regular_file()) {
      std::ifstream in(entry.path(), std::ios::binary);
      content.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    files[name] = content;
  }
  return files;
}

} // namespace testsupport
