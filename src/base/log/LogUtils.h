#pragma once

#include "base/log/Clock.h"

#include <string>
#include <string_view>

/// Appends "[" + clock's local time as "yyyy-mm-dd hh.nn.ss.zzz" + "] " + text and a line break
/// to the file, creating it when missing; the file is opened and closed per call. Raises
/// rtl::EIOError when the file cannot be opened or written.
void WriteLogLine(std::string_view fileName, std::string_view text, TClock& clock);

/// The per-user settings folder of the application, with a trailing "/"; the system's own files live here.
std::string GetAppConfigFolder();
/// GetAppConfigFolder() + "exception.log".
std::string GetExceptionLogFileName();
/// The user's documents folder with a trailing "/" (initial folder of file dialogs).
std::string GetDocumentsFolder();
/// The platform name reported with exception reports and update checks.
std::string GetOSName();
/// The decimal separator of the process's default format settings.
char GetDefaultDecimalSeparator();
