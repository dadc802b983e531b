#pragma once

#include <filesystem>

namespace testsupport {

/// A fresh folder under the system's temporary folder. It is removed when the
/// test passed and kept (its path printed) when the test failed, for inspection.
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  /// Path of a file inside the folder, as text with "/" separators.
  std::string File(const std::string& name) const;

private:
  std::filesystem::path path_;
};

} // namespace testsupport
