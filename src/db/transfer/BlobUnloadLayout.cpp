#include "db/transfer/BlobUnloadLayout.h"

#include "base/text/TxtLine.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Files.h"

#include <cstdio>
#include <set>

namespace {

/// Bytes a file name keeps for the row number (up to 19 digits), the dot and ".blob".
constexpr std::size_t kRowAndExtensionBytes = 20 + 1 + 5;
constexpr std::size_t kMaxColumnPartBytes = kMaxFileNameBytes - kRowAndExtensionBytes;

std::string EightDigits(std::int64_t number) {
  char text[32];
  std::snprintf(text, sizeof text, "%.8lld", static_cast<long long>(number));
  return text;
}

} // namespace

std::string TBlobUnloadLayout::GetBlobFilePath(std::int64_t row) const {
  const int perFolder = FolderFileCount > 0 ? FolderFileCount : kDefaultFolderFileCount;
  return rtl::IncludeTrailingPathDelimiter(FolderRoot) + EightDigits(row / perFolder) + "/" + EightDigits(row);
}

void TBlobUnloadLayout::ForceBlobFolder(std::int64_t row) const {
  rtl::ForceDirectories(rtl::ExtractFilePath(GetBlobFilePath(row)));
}

std::vector<std::string> BlobFileNameParts(const std::vector<std::string>& columnNames) {
  std::vector<std::string> parts;
  std::set<std::string> used;
  // Parts are compared ignoring letter case, so that columns whose names differ only in case keep
  // apart on a file system that ignores it too.
  for (const std::string& name : columnNames) {
    std::string part = EscapedFileNamePart(name, kMaxColumnPartBytes);
    for (int number = 2; used.contains(rtl::LowerCase(part)); ++number) {
      const std::string suffix = "~" + std::to_string(number);
      part = EscapedFileNamePart(name, kMaxColumnPartBytes - suffix.size()) + suffix;
    }
    used.insert(rtl::LowerCase(part));
    parts.push_back(std::move(part));
  }
  return parts;
}
