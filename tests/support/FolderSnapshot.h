#pragma once

#include <map>
#include <string>

namespace testsupport {

/// Every file below folder (path relative to it) with its bytes and permission bits, to show that
/// a folder is unchanged byte for byte. A missing folder is empty.
std::map<std::string, std::string> FolderSnapshot(const std::string& folder);

} // namespace testsupport
