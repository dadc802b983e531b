#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

namespace rtl {

/// Paths are texts with "/" separators; "\\" is accepted as a separator on input.
std::string NormalizePath(std::string_view path);
/// The part after the last separator.
std::string ExtractFileName(std::string_view path);
/// The folder part including its trailing "/" ("" when there is none).
std::string ExtractFilePath(std::string_view path);
/// The extension with its dot ("" when the name has none).
std::string ExtractFileExt(std::string_view path);
/// Replaces (or adds) the extension; extension includes its dot, "" removes it.
std::string ChangeFileExt(std::string_view path, std::string_view extension);
std::string IncludeTrailingPathDelimiter(std::string_view path);
std::string ExcludeTrailingPathDelimiter(std::string_view path);

bool FileExists(std::string_view path);
bool DirectoryExists(std::string_view path);
/// Creates the folder and its missing parents; raises EIOError when it cannot.
void ForceDirectories(std::string_view path);
/// False when the file did not exist or could not be deleted.
bool DeleteFile(std::string_view path);
/// Replaces an existing target. False on failure.
bool RenameFile(std::string_view from, std::string_view to);
/// Raises EIOError on failure; an existing target is replaced only when overwrite.
void CopyFile(std::string_view from, std::string_view to, bool overwrite);
/// Size in bytes, or -1 when the file does not exist.
std::int64_t FileSize(std::string_view path);

/// Writes all of bytes to fd, again after an interrupted write; false when the stream refuses.
bool WriteAll(int fd, std::string_view bytes);

/// Whole-file helpers with exceptions (EIOError) instead of error codes.
std::string ReadFileBytes(std::string_view path);
/// Writes through a temporary file beside the target renamed over it; mode applies to a new file.
void WriteFileAtomically(std::string_view path, std::string_view bytes, unsigned mode = 0644);
/// As WriteFileAtomically for files that hold credentials: the file is left with mode 0600,
/// whatever mode it had before.
void WritePrivateFileAtomically(std::string_view path, std::string_view bytes);

/// New content for a file, written to a temporary file in the file's folder and put in place
/// only when complete: until Commit or CommitNew the file is untouched, and a writer destroyed
/// without either removes its temporary file.
class PendingFile {
public:
  /// Raises EIOError when the temporary file cannot be created (a missing folder, no right).
  explicit PendingFile(std::string_view path, unsigned mode = 0644);
  ~PendingFile();
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  void Write(std::string_view bytes);
  /// Moves the content over the file, replacing what it held.
  void Commit();
  /// Moves the content to the file's name only when no file has it. False, the content
  /// dropped, when one has.
  bool CommitNew();
  const std::string& Path() const noexcept { return FPath; }

private:
  /// Flushes and closes the temporary file.
  void Finish();

  std::string FPath;
  std::string FTempPath;
  int FFd = -1;
  bool FDone = false;
};

/// Writes bytes as a new file that never replaces one. True when written; false when the file
/// already holds exactly these bytes (it is kept). Raises EIOError naming the file when it holds
/// anything else, or when it cannot be written; nothing is replaced then.
bool WriteNewFile(std::string_view path, std::string_view bytes, unsigned mode = 0644);

/// The full path of the running program's file, as the system knows it; empty, with error set,
/// when it cannot tell.
std::string RunningProgramFile(std::error_code& error);
/// $HOME, else the account's home folder from the user database; no trailing "/".
std::string HomeFolder();
/// $XDG_CONFIG_HOME/Lithomere/, else ~/.config/Lithomere/, with a trailing "/".
std::string AppDataFolder();
/// $XDG_CACHE_HOME/Lithomere/, else ~/.cache/Lithomere/, with a trailing "/": the per-user
/// folder for data that may be lost, on disk where the system's temporary folder is often memory.
std::string CacheFolder();
/// $XDG_DOCUMENTS_DIR where set, else ~/Documents when it exists, else the home folder; trailing "/".
std::string DocumentsFolder();

} // namespace rtl
