/*
 * Checks the rtl file helpers: path splitting that accepts "/" and "\\" and writes "/"; file
 * creation, copy, rename, delete and size; writes that reach the target only as a whole
 * (WriteFileAtomically, WriteNewFile, PendingFile); and the folders chosen from XDG and HOME
 * variables. Each file test works inside its own TempDir, and ScopedEnv changes one environment
 * variable and puts it back when its scope ends. Failures surface as EIOError, while rename and
 * delete report a missing file by returning false.
 */
#include "platform/rtl/Files.h"

#include "platform/rtl/Exception.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

/// Sets or clears an environment variable for one test and restores it afterwards.
class ScopedEnv {
public:
  // A null value unsets the variable. Only the name pointer is kept, so the name must outlive the
  // object; every caller here passes a literal.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (saved_)
      setenv(name_, saved_->c_str(), 1);
    else
      unsetenv(name_);
  }
  // A copy would restore the variable a second time from its own destructor.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
  const char* name_;
  std::optional<std::string> saved_;
};

unsigned FileMode(const std::string& path) {
  // Zero-initialised, so a failed stat reports mode 0 rather than garbage; only the permission
  // bits are kept.
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_mode & 0777;
}

} // namespace

struct PathCase {
  const char* path;
  const char* name;
  const char* folder;
  const char* ext;
  const char* withIni;
};

class FilesPathParts : public testing::TestWithParam<PathCase> {};

// Backslashes count as separators and come back as "/", and the folder part keeps its trailing
// delimiter. The extension comes only from the last dot in the name, so "dir.d/noext" has none and
// "x.tar.gz" gives ".gz".
TEST_P(FilesPathParts, AcceptBothSeparatorsAndOnlyLookAtTheNameForTheExtension) {
  const PathCase& c = GetParam();
  EXPECT_EQ(rtl::ExtractFileName(c.path), c.name);
  EXPECT_EQ(rtl::ExtractFilePath(c.path), c.folder);
  EXPECT_EQ(rtl::ExtractFileExt(c.path), c.ext);
  EXPECT_EQ(rtl::ChangeFileExt(c.path, ".ini"), c.withIni);
}

// Names each case by its path in test output.
void PrintTo(const PathCase& c, std::ostream* os) { *os << testing::PrintToString(std::string(c.path)); }

INSTANTIATE_TEST_SUITE_P(
    Cases, FilesPathParts,
    testing::Values(PathCase{"/home/u/task.conv", "task.conv", "/home/u/", ".conv", "/home/u/task.ini"},
                    PathCase{"C:\\data\\x.tar.gz", "x.tar.gz", "C:/data/", ".gz", "C:/data/x.tar.ini"},
                    PathCase{"dir.d/noext", "noext", "dir.d/", "", "dir.d/noext.ini"},
                    PathCase{"plain", "plain", "", "", "plain.ini"},
                    PathCase{"folder/", "", "folder/", "", "folder/.ini"}));

TEST(Files, TrailingDelimiterHelpers) {
  EXPECT_EQ(rtl::IncludeTrailingPathDelimiter("/a/b"), "/a/b/");
  EXPECT_EQ(rtl::IncludeTrailingPathDelimiter("a\\b\\"), "a/b/");
  EXPECT_EQ(rtl::IncludeTrailingPathDelimiter(""), ""); // never turns "no folder" into the root
  EXPECT_EQ(rtl::ExcludeTrailingPathDelimiter("/a/b/"), "/a/b");
  // The root stays "/", since removing its only delimiter would leave no path; ChangeFileExt with
  // "" strips the extension.
  EXPECT_EQ(rtl::ExcludeTrailingPathDelimiter("/"), "/");
  EXPECT_EQ(rtl::ChangeFileExt("a/b.txt", ""), "a/b");
}

// CopyFile with false refuses an existing target and leaves it unchanged, and with true it
// overwrites. RenameFile replaces an existing target and returns false once the source is gone.
// DeleteFile returns false the second time, and FileSize gives -1 for a missing file. Reading a
// missing file or a folder raises.
TEST(Files, CreateRenameCopyDeleteAndSize) {
  testsupport::TempDir dir;
  const std::string nested = dir.File("x/y/z");
  rtl::ForceDirectories(nested);
  EXPECT_TRUE(rtl::DirectoryExists(nested));
  EXPECT_FALSE(rtl::FileExists(nested));

  const std::string a = dir.File("a.txt");
  // The explicit length keeps the embedded NUL, which a plain literal would cut off after 3 bytes.
  rtl::WriteFileAtomically(a, std::string("bin\0ary", 7));
  EXPECT_TRUE(rtl::FileExists(a));
  EXPECT_EQ(rtl::FileSize(a), 7);
  EXPECT_EQ(rtl::ReadFileBytes(a), std::string("bin\0ary", 7));

  const std::string b = dir.File("b.txt");
  rtl::WriteFileAtomically(b, "old");
  EXPECT_THROW(rtl::CopyFile(a, b, false), rtl::EIOError);
  EXPECT_EQ(rtl::ReadFileBytes(b), "old");
  rtl::CopyFile(a, b, true);
  EXPECT_EQ(rtl::FileSize(b), 7);

  const std::string c = dir.File("c.txt");
  rtl::WriteFileAtomically(c, "c");
  EXPECT_TRUE(rtl::RenameFile(c, b)); // replaces the existing target
  EXPECT_EQ(rtl::ReadFileBytes(b), "c");
  EXPECT_FALSE(rtl::FileExists(c));
  EXPECT_FALSE(rtl::RenameFile(c, b));

  EXPECT_TRUE(rtl::DeleteFile(b));
  EXPECT_FALSE(rtl::DeleteFile(b));
  EXPECT_EQ(rtl::FileSize(b), -1);
  EXPECT_THROW(rtl::ReadFileBytes(b), rtl::EIOError);
  EXPECT_THROW(rtl::ReadFileBytes(nested), rtl::EIOError);
}

TEST(Files, ForceDirectoriesFailsWhereAFileBlocksThePath) {
  testsupport::TempDir dir;
  rtl::WriteFileAtomically(dir.File("blocker"), "x");
  EXPECT_THROW(rtl::ForceDirectories(dir.File("blocker/sub")), rtl::EIOError);
}

TEST(Files, AtomicWriteLeavesNoTemporaryFileAndKeepsTheExistingMode) {
  testsupport::TempDir dir;
  const std::string path = dir.File("f.ini");
  // The mode argument applies when the file is created; a later write without it keeps the mode
  // already on disk, here 0640, instead of resetting it.
  rtl::WriteFileAtomically(path, "one", 0600);
  EXPECT_EQ(FileMode(path), 0600u);
  chmod(path.c_str(), 0640);
  rtl::WriteFileAtomically(path, "two");
  EXPECT_EQ(FileMode(path), 0640u);
  EXPECT_EQ(rtl::ReadFileBytes(path), "two");
  // A single entry in the folder shows that the write left no temporary file behind.
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path())) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST(Files, AtomicWriteIntoAMissingFolderRaisesAndLeavesNothing) {
  testsupport::TempDir dir;
  EXPECT_THROW(rtl::WriteFileAtomically(dir.File("missing/f.txt"), "x"), rtl::EIOError);
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

namespace {

std::vector<std::string> FolderNames(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  // Sorted, so comparisons do not depend on directory order.
  std::sort(names.begin(), names.end());
  return names;
}

} // namespace

// WriteNewFile returns true when it creates the file and false when the file already holds the
// same bytes. When the bytes differ it raises with the path in the message and leaves the file as
// it was. A folder or a missing parent also raises, and no stray file is left.
TEST(Files, NewFileIsWrittenOnceKeptWhenTheSameAndNeverReplaced) {
  testsupport::TempDir dir;
  const std::string path = dir.File("v.blob");
  const std::string bytes("a\0b\xff\r\n", 6);
  EXPECT_TRUE(rtl::WriteNewFile(path, bytes));
  EXPECT_FALSE(rtl::WriteNewFile(path, bytes));
  try {
    rtl::WriteNewFile(path, "other");
    ADD_FAILURE() << "no error";
  } catch (const rtl::EIOError& error) {
    EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
  }
  EXPECT_EQ(rtl::ReadFileBytes(path), bytes);
  EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"v.blob"});

  std::filesystem::create_directory(dir.File("folder"));
  EXPECT_THROW(rtl::WriteNewFile(dir.File("folder"), ""), rtl::EIOError);
  EXPECT_THROW(rtl::WriteNewFile(dir.File("missing/v.blob"), "x"), rtl::EIOError);
  EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{"folder", "v.blob"}));
}

// A PendingFile collects writes and touches the target only on commit. Destroyed without a commit,
// it leaves the old content and no extra file. CommitNew declines an existing target, and Commit
// replaces it with all the writes in order.
TEST(Files, PendingFileTouchesTheTargetOnlyOnCommit) {
  testsupport::TempDir dir;
  const std::string path = dir.File("target");
  rtl::WriteFileAtomically(path, "old");
  {
    rtl::PendingFile dropped(path);
    dropped.Write("half");
  }
  EXPECT_EQ(rtl::ReadFileBytes(path), "old");
  EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"target"});
  {
    rtl::PendingFile refused(path);
    refused.Write("new");
    EXPECT_FALSE(refused.CommitNew());
  }
  EXPECT_EQ(rtl::ReadFileBytes(path), "old");
  rtl::PendingFile replacing(path);
  replacing.Write("new ");
  replacing.Write("content");
  replacing.Commit();
  EXPECT_EQ(rtl::ReadFileBytes(path), "new content");
  EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"target"});
}

// An absolute XDG_CONFIG_HOME is the base; when it is unset, empty or relative, the base is HOME
// plus "/.config". Both add the application's folder name and a trailing "/".
TEST(Files, AppDataFolderFollowsXdgConfigHomeElseHome) {
  testsupport::TempDir dir;
  {
    ScopedEnv config("XDG_CONFIG_HOME", dir.Path().c_str());
    EXPECT_EQ(rtl::AppDataFolder(), dir.Path().string() + "/Lithomere/");
  }
  ScopedEnv home("HOME", dir.Path().c_str());
  for (const char* unusable : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
    SCOPED_TRACE(unusable ? unusable : "(unset)");
    ScopedEnv config("XDG_CONFIG_HOME", unusable);
    EXPECT_EQ(rtl::AppDataFolder(), dir.Path().string() + "/.config/Lithomere/");
  }
}

// XDG_DOCUMENTS_DIR wins when set; otherwise HOME/Documents is used once it exists, and HOME
// itself before that. Each result ends in "/".
TEST(Files, DocumentsFolderPrefersXdgThenDocumentsThenHome) {
  testsupport::TempDir dir;
  ScopedEnv home("HOME", dir.Path().c_str());
  ScopedEnv noXdg("XDG_DOCUMENTS_DIR", nullptr);
  EXPECT_EQ(rtl::DocumentsFolder(), dir.Path().string() + "/");
  rtl::ForceDirectories(dir.File("Documents"));
  EXPECT_EQ(rtl::DocumentsFolder(), dir.Path().string() + "/Documents/");
  ScopedEnv xdg("XDG_DOCUMENTS_DIR", "/srv/docs");
  EXPECT_EQ(rtl::DocumentsFolder(), "/srv/docs/");
}
