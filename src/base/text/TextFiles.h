#pragma once

#include "platform/rtl/StringList.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

/// Fills list with at most count lines from the start of the file, decoded from encodingName
/// ("Auto Detect" for the byte-order mark), each without trailing blanks and control characters.
void ReadFirstLines(std::string_view fileName, int count, rtl::StringList& list, std::string_view encodingName);
/// The first count lines in the file's detected encoding, each followed by CR LF.
std::string ReadFirstLinesText(std::string_view fileName, int count);

/// Creates or truncates the file and writes text byte for byte; nothing for an empty file name.
/// Raises EIOError.
void WriteTextFile(std::string_view text, std::string_view fileName);
/// Appends text to the file, creating it when missing; nothing for an empty file name. Raises EIOError.
void AppendTextFile(std::string_view text, std::string_view fileName);
/// Creates an empty file; returns "" on success and the error's message on failure.
std::string CreateEmptyFile(std::string_view fileName);
/// The lines of the file, each followed by CR LF. A file with a byte-order mark is decoded to
/// UTF-8 without it; other files are taken as they are. Raises EIOError.
std::string LoadTextFile(std::string_view fileName);
/// The file's bytes as they are, line ends included; a file with a byte-order mark is decoded to
/// UTF-8 without it. For text that must arrive unchanged, such as an SQL script whose string
/// literals span lines. Raises EIOError.
std::string LoadTextFileUnchanged(std::string_view fileName);

/// Shows a caption and a text in the text viewer window (the window belongs to the user interface).
using TTextViewerProc = std::function<void(const std::string& caption, const std::string& text)>;
/// A limited preview holds at most this many bytes of the file's text.
inline constexpr std::size_t kPreviewByteLimit = 16u << 20;
/// Shows the file in the viewer: whole when maximumLines is 0 or the file has no more lines,
/// else its first maximumLines lines (cut after kPreviewByteLimit bytes, at a character boundary),
/// followed by "...", under the caption "The first N lines of ...".
void PreviewTextFile(std::string_view fileName, int maximumLines, const TTextViewerProc& showText);

/// Creates every missing folder of path, parent first, ignoring folders that cannot be created.
/// Both "/" and "\" separate folders.
void ForceDirectoriesByParts(std::string_view path);
/// The file-name part of path without its extension.
std::string FileNameWithoutExt(std::string_view path);
/// The name without its trailing extension (the text from the last "."): "a.txt.b.txt" gives "a.txt.b".
std::string RemoveFileExt(std::string_view name);
