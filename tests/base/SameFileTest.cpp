/*
 * Checks IsSameFile against real files. Existing paths match when they reach the same file through
 * "..", a symbolic link or a hard link. Paths of files not yet created match when they resolve to
 * the same place, even through a linked folder.
 */
#include "base/text/SameFile.h"

#include "platform/rtl/Files.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

TEST(SameFile, ExistingFilesCompareByIdentityNewOnesByResolvedPath) {
  testsupport::TempDir dir;
  const std::string session = dir.File("task.ini");
  rtl::WriteFileAtomically(session, "[x]\n");
  rtl::WriteFileAtomically(dir.File("other.ini"), "[x]\n");
  std::filesystem::create_directory(dir.Path() / "sub");
  std::filesystem::create_symlink(session, dir.Path() / "link.ini");
  std::filesystem::create_hard_link(session, dir.Path() / "hard.ini");
  std::filesystem::create_directory_symlink(dir.Path() / "sub", dir.Path() / "sublink");

  const struct {
    std::string first, second;
    bool same;
  } cases[] = {
      {session, session, true},
      {session, dir.File("sub/../task.ini"), true},
      {session, dir.File("link.ini"), true},
      {session, dir.File("hard.ini"), true},
      {session, dir.File("other.ini"), false},
      {dir.File("new.sql"), dir.File("sub/../new.sql"), true},
      {dir.File("sub/new.sql"), dir.File("sublink/new.sql"), true},
      {dir.File("new.sql"), dir.File("new2.sql"), false},
      {dir.File("new.sql"), session, false},
      {"", "", false},
  };
  // Two empty paths count as different, and so do a new path and an existing file.
  for (const auto& c : cases) EXPECT_EQ(IsSameFile(c.first, c.second), c.same) << c.first << " / " << c.second;
}

} // namespace
