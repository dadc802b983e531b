#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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

/// Whole-file helpers with exceptions (EIOError) instead of error codes.
std::string ReadFileBytes(std::string_view path);
/// Writes through a temporary file beside the target renamed over it; mode applies to a new file.
void WriteFileAtomically(std::string_view path, std::string_view bytes, unsigned mode = 0644);
/// As WriteFileAtomically for files that hold credentials: the file is left with mode 0600,
/// whatever mode it had before.
void WritePrivateFileAtomically(std::string_view path, std::string_view bytes);

/// $XDG_CONFIG_HOME/Lithomere/, else ~/.config/Lithomere/, with a trailing "/".
std::string AppDataFolder();
/// $XDG_CACHE_HOME/Lithomere/, else ~/.cache/Lithomere/, with a trailing "/": the per-user
/// folder for data that may be lost, on disk where the system's temporary folder is often memory.
std::string CacheFolder();
/// $XDG_DOCUMENTS_DIR where set, else ~/Documents when it exists, else the home folder; trailing "/".
std::string DocumentsFolder();

} // namespace rtl
