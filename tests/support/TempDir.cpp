/*
 * Makes a folder with a unique name under the system temporary folder and removes it with all its
 * contents when it is destroyed, unless the running test has recorded a failure.
 */
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string>

namespace testsupport {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "lithomere-test-XXXXXX").string();
  // mkdtemp overwrites the trailing X characters in place, so pattern then holds the new folder's
  // path.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
  path_ = pattern;
}

TempDir::~TempDir() {
  if (testing::Test::HasFailure()) {
    std::cerr << "kept temporary folder of the failed test: " << path_ << "\n";
    return;
  }
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::File(const std::string& name) const { return (path_ / name).generic_string(); }

} // namespace testsupport
