/*
 * Provides path-text helpers, file queries, and whole-file reads and writes on a POSIX system. An
 * operation that must succeed raises EIOError naming the action, the path and the system's reason.
 * Writes that replace content go to a temporary file in the target's folder, which is flushed with
 * fsync, closed and then renamed onto the name, so the name never shows half-written bytes.
 * TempFile serves WriteFileAtomically, and PendingFile serves streamed writes and WriteNewFile;
 * its no-replace commit can fall back to a hard link. The user folders come from XDG variables,
 * HOME or the user database.
 */
#include "platform/rtl/Files.h"

#include "platform/rtl/Exception.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace rtl {

namespace {

constexpr char kSeparator = '/';
// Both slashes count as separators when a name is split off, even in a path not yet normalized.
constexpr std::string_view kSeparators = "/\\";
constexpr std::string_view kAppFolderName = "Lithomere";
constexpr unsigned kPrivateFileMode = 0600;

// Every std::filesystem call goes through here, so backslashes become slashes first.
fs::path ToPath(std::string_view path) { return fs::path(NormalizePath(path)); }

std::string ErrnoText() { return std::strerror(errno); }

// Builds texts of the form <what> "<path>": <reason>, e.g. Cannot create folder "": no folder
// name.
[[noreturn]] void RaiseIO(std::string_view what, std::string_view path, const std::string& reason) {
  throw EIOError(std::string(what) + " \"" + std::string(path) + "\": " + reason);
}

/// Position just after the last separator (0 when there is none).
std::size_t NameStart(std::string_view path) {
  const auto pos = path.find_last_of(kSeparators);
  return pos == std::string_view::npos ? 0 : pos + 1;
}

/// Position of the extension's dot within path, or npos.
std::size_t ExtensionDot(std::string_view path) {
  // In dir.d/file the last dot lies before the name start, so there is no extension; in a/b.tar.gz
  // the dot before gz is taken, giving .gz.
  const auto dot = path.rfind('.');
  return dot == std::string_view::npos || dot < NameStart(path) ? std::string_view::npos : dot;
}

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

/// Closes a descriptor and removes the temporary file unless released.
class TempFile {
public:
  // path_ is declared before fd_, so it exists when mkstemp runs. mkstemp replaces the trailing
  // XXXXXX of path_ in place, so path_ then holds the real name; fd_ is -1 when creation failed.
  explicit TempFile(std::string pattern) : path_(std::move(pattern)), fd_(mkstemp(path_.data())) {}
  // Until Release, destruction removes the name, so an exception between creation and the rename
  // leaves no temporary file behind.
  ~TempFile() {
    if (fd_ >= 0) close(fd_);
    if (!released_) unlink(path_.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  bool Opened() const { return fd_ >= 0; }
  int Fd() const { return fd_; }
  const std::string& Path() const { return path_; }
  bool Close() {
    // fd_ becomes -1 before the close, so the destructor does not close the descriptor a second
    // time.
    const int fd = std::exchange(fd_, -1);
    return close(fd) == 0;
  }
  // After a successful rename nothing is left at the temporary name, so the destructor must not
  // try to remove it.
  void Release() { released_ = true; }

private:
  std::string path_;
  int fd_;
  bool released_ = false;
};

} // namespace

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    // A write interrupted by a signal is simply tried again.
    if (written < 0 && errno == EINTR) continue;
    // A write of 0 bytes counts as refusal, so the loop cannot spin without progress; a short
    // write loops with the rest.
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

std::string NormalizePath(std::string_view path) {
  std::string result(path);
  // Only the separator changes: no dot segments are resolved and repeated slashes stay, so a\b//c
  // becomes a/b//c.
  std::replace(result.begin(), result.end(), '\\', kSeparator);
  return result;
}

std::string ExtractFileName(std::string_view path) { return std::string(path.substr(NameStart(path))); }

// For dir\sub\f.txt this gives dir/sub/; for f.txt it gives an empty text.
std::string ExtractFilePath(std::string_view path) { return NormalizePath(path.substr(0, NameStart(path))); }

std::string ExtractFileExt(std::string_view path) {
  const auto dot = ExtensionDot(path);
  return dot == std::string_view::npos ? std::string() : std::string(path.substr(dot));
}

std::string ChangeFileExt(std::string_view path, std::string_view extension) {
  const std::string normalized = NormalizePath(path);
  return normalized.substr(0, ExtensionDot(normalized)) + std::string(extension);
}

std::string IncludeTrailingPathDelimiter(std::string_view path) {
  std::string result = NormalizePath(path);
  // An empty folder stays empty: appending "/" would turn it into the root folder.
  if (!result.empty() && result.back() != kSeparator) result += kSeparator;
  return result;
}

std::string ExcludeTrailingPathDelimiter(std::string_view path) {
  std::string result = NormalizePath(path);
  // The size check keeps a lone root "/" intact.
  if (result.size() > 1 && result.back() == kSeparator) result.pop_back();
  return result;
}

bool FileExists(std::string_view path) {
  std::error_code ec;
  const auto status = fs::status(ToPath(path), ec);
  // A status error, such as no search right on a parent, reads as not existing; folders do not
  // count as files.
  return !ec && fs::exists(status) && !fs::is_directory(status);
}

bool DirectoryExists(std::string_view path) {
  std::error_code ec;
  return fs::is_directory(ToPath(path), ec);
}

void ForceDirectories(std::string_view path) {
  std::error_code ec;
  // An empty path is refused here instead of being passed to create_directories.
  if (path.empty()) RaiseIO("Cannot create folder", path, "no folder name");
  fs::create_directories(ToPath(path), ec);
  if (ec) RaiseIO("Cannot create folder", path, ec.message());
}

bool DeleteFile(std::string_view path) { return unlink(NormalizePath(path).c_str()) == 0; }

bool RenameFile(std::string_view from, std::string_view to) {
  return std::rename(NormalizePath(from).c_str(), NormalizePath(to).c_str()) == 0;
}

void CopyFile(std::string_view from, std::string_view to, bool overwrite) {
  std::error_code ec;
  const auto options = overwrite ? fs::copy_options::overwrite_existing : fs::copy_options::none;
  // Both a false result and a set error code count as failure; the reason is the error code's text
  // when there is one.
  if (!fs::copy_file(ToPath(from), ToPath(to), options, ec) || ec)
    RaiseIO("Cannot copy file", from, ec ? ec.message() : "not copied to \"" + std::string(to) + "\"");
}

std::int64_t FileSize(std::string_view path) {
  struct stat info {};
  // A folder reports -1, just as a missing file does.
  if (stat(NormalizePath(path).c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return -1;
  return static_cast<std::int64_t>(info.st_size);
}

std::string ReadFileBytes(std::string_view path) {
  std::ifstream in(ToPath(path), std::ios::binary);
  // An input stream may open a folder without failing, so folders are checked apart, and the
  // reason tells the two cases apart.
  if (!in || DirectoryExists(path)) RaiseIO("Cannot open file", path, in ? "it is a folder" : ErrnoText());
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) RaiseIO("Cannot read file", path, ErrnoText());
  return std::move(bytes).str();
}

void WriteFileAtomically(std::string_view path, std::string_view bytes, unsigned mode) {
  const std::string target = NormalizePath(path);
  // A rewrite keeps the permissions the file already has.
  struct stat existing {};
  // The mask 07777 keeps only the permission, setuid, setgid and sticky bits. For example, a
  // regular file with st_mode 0100640 keeps 0640. A missing target takes mode.
  const mode_t fileMode = stat(target.c_str(), &existing) == 0 ? existing.st_mode & 07777 : mode;

  // The temporary file sits beside the target, e.g. /cfg/a.ini.tmp-XXXXXX, so the rename stays
  // within one file system and replaces the target in one step.
  TempFile temp(target + ".tmp-XXXXXX");
  if (!temp.Opened()) RaiseIO("Cannot create file", temp.Path(), ErrnoText());
  // fsync before the rename, so that after a crash the name holds either the old or the new content.
  if (fchmod(temp.Fd(), fileMode) != 0 || !WriteAll(temp.Fd(), bytes) || fsync(temp.Fd()) != 0 || !temp.Close())
    RaiseIO("Cannot write file", temp.Path(), ErrnoText());
  // When this throws, temp is still unreleased, and its destructor removes the temporary file.
  if (std::rename(temp.Path().c_str(), target.c_str()) != 0) RaiseIO("Cannot replace file", target, ErrnoText());
  temp.Release();
}

void WritePrivateFileAtomically(std::string_view path, std::string_view bytes) {
  const std::string target = NormalizePath(path);
  // An existing file with wider permissions is narrowed before it gets new content; the rewrite
  // then keeps that mode.
  if (FileExists(target) && chmod(target.c_str(), kPrivateFileMode) != 0)
    RaiseIO("Cannot restrict the permissions of", target, ErrnoText());
  // A new file is created 0600 through the fallback mode; an existing one was just narrowed, so
  // the rewrite copies 0600 from it.
  WriteFileAtomically(target, bytes, kPrivateFileMode);
}

PendingFile::PendingFile(std::string_view path, unsigned mode)
    : FPath(NormalizePath(path)), FTempPath(ExtractFilePath(FPath) + ".tmp-XXXXXX") {
  FFd = mkstemp(FTempPath.data());
  if (FFd < 0) RaiseIO("Cannot create file", FPath, ErrnoText());
  if (fchmod(FFd, mode) != 0) {
    // The reason is taken before close and unlink, which may change errno. A constructor that
    // throws gets no destructor call, so the cleanup happens here.
    const std::string reason = ErrnoText();
    close(FFd);
    unlink(FTempPath.c_str());
    RaiseIO("Cannot create file", FPath, reason);
  }
}

PendingFile::~PendingFile() {
  if (FFd >= 0) close(FFd);
  // Without a completed Commit or CommitNew, the temporary name is unlinked. After the hard-link
  // path of CommitNew, this removes only the extra name, and the file stays under FPath.
  if (!FDone) unlink(FTempPath.c_str());
}

// FFd is -1 after Finish, so a Write after a commit raises.
void PendingFile::Write(std::string_view bytes) {
  if (FFd < 0 || !WriteAll(FFd, bytes)) RaiseIO("Cannot write file", FPath, ErrnoText());
}

// Used by both commits; when it succeeds, FFd is -1, so the destructor does not close it again.
void PendingFile::Finish() {
  // fsync before the move, so that after a crash the name holds either nothing or all of it.
  if (FFd < 0 || fsync(FFd) != 0 || close(std::exchange(FFd, -1)) != 0)
    RaiseIO("Cannot write file", FPath, ErrnoText());
}

void PendingFile::Commit() {
  Finish();
  // FDone is set only after the rename succeeds, so on failure the destructor still removes the
  // temporary file.
  if (std::rename(FTempPath.c_str(), FPath.c_str()) != 0) RaiseIO("Cannot replace file", FPath, ErrnoText());
  FDone = true;
}

bool PendingFile::CommitNew() {
  Finish();
  // RENAME_NOREPLACE makes the check for an existing name and the move one step, so two writers
  // cannot both take the name.
  if (renameat2(AT_FDCWD, FTempPath.c_str(), AT_FDCWD, FPath.c_str(), RENAME_NOREPLACE) == 0) {
    FDone = true;
    return true;
  }
  // EEXIST means another file holds the name; the destructor drops the temporary content.
  if (errno == EEXIST) return false;
  // File systems without the no-replace move still refuse a link to a name that exists.
  if (errno != EINVAL && errno != ENOSYS) RaiseIO("Cannot create file", FPath, ErrnoText());
  // link also fails with EEXIST when the name is taken, giving the same no-replace check; on
  // success both names refer to the content.
  if (link(FTempPath.c_str(), FPath.c_str()) != 0) {
    if (errno == EEXIST) return false;
    RaiseIO("Cannot create file", FPath, ErrnoText());
  }
  return true; // the destructor removes the temporary name
}

bool WriteNewFile(std::string_view path, std::string_view bytes, unsigned mode) {
  const std::string target = NormalizePath(path);
  // This check only skips writing when a file is already there; the no-replace commit still
  // catches one created meanwhile.
  if (!FileExists(target)) {
    PendingFile file(target, mode);
    file.Write(bytes);
    if (file.CommitNew()) return true;
  }
  // Reached when the name was taken before or during the write. A folder, or a file with other
  // bytes, is an error; a file with the same bytes counts as already written.
  if (DirectoryExists(target) || ReadFileBytes(target) != bytes)
    RaiseIO("Cannot write file", target, "another file of this name exists");
  return false;
}

std::string RunningProgramFile(std::error_code& error) {
  // /proc/self/exe is a link the Linux kernel keeps to the running program's file.
  const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : path.string();
}

std::string HomeFolder() {
  std::string home = EnvironmentValue("HOME");
  // An empty HOME, like an unset one, falls back to the account's entry in the user database; with
  // neither, the result is empty.
  if (home.empty())
    if (const passwd* entry = getpwuid(getuid())) home = entry->pw_dir;
  return home;
}

std::string AppDataFolder() {
  // XDG_CONFIG_HOME=/x gives /x/Lithomere/; unset or relative, with HOME=/home/u, it gives
  // /home/u/.config/Lithomere/.
  std::string base = EnvironmentValue("XDG_CONFIG_HOME");
  // Relative values are invalid for XDG variables and are ignored.
  if (base.empty() || base.front() != kSeparator) base = IncludeTrailingPathDelimiter(HomeFolder()) + ".config";
  return IncludeTrailingPathDelimiter(base) + std::string(kAppFolderName) + kSeparator;
}

std::string CacheFolder() {
  std::string base = EnvironmentValue("XDG_CACHE_HOME");
  // Same rules as AppDataFolder, with .cache as the fallback under the home folder.
  if (base.empty() || base.front() != kSeparator) base = IncludeTrailingPathDelimiter(HomeFolder()) + ".cache";
  return IncludeTrailingPathDelimiter(base) + std::string(kAppFolderName) + kSeparator;
}

std::string DocumentsFolder() {
  const std::string documents = EnvironmentValue("XDG_DOCUMENTS_DIR");
  if (!documents.empty()) return IncludeTrailingPathDelimiter(documents);
  const std::string home = IncludeTrailingPathDelimiter(HomeFolder());
  // Without a Documents folder in home, the home folder itself is returned, e.g. /home/u/.
  if (DirectoryExists(home + "Documents")) return home + "Documents/";
  return home;
}

} // namespace rtl
