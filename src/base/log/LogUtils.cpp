/*
 * Writes time-stamped lines to log files and answers where the application's files live.
 * WriteLogLine builds the whole line first, then opens the file for appending, writes it in one
 * call and closes it, turning each failure into an rtl::EIOError carrying the system's error text.
 */
#include "base/log/LogUtils.h"

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/FormatSettings.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr std::string_view kLogFileTimeFormat = "yyyy-mm-dd hh.nn.ss.zzz";

struct TFileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

[[noreturn]] void RaiseLogFileError(std::string_view fileName, int error) {
  throw rtl::EIOError("Cannot write log file \"" + std::string(fileName) + "\": " + std::strerror(error));
}

} // namespace

void WriteLogLine(std::string_view fileName, std::string_view text, TClock& clock) {
  std::string line = "[" + rtl::FormatDateTime(kLogFileTimeFormat, clock.Now()) + "] ";
  line += text;
  line += '\n';
  const std::string name(fileName);
  // Binary append mode writes the "\n" as it is, with no line-end conversion by the platform.
  std::unique_ptr<std::FILE, TFileCloser> file(std::fopen(name.c_str(), "ab"));
  if (!file) RaiseLogFileError(fileName, errno);
  const bool written = std::fwrite(line.data(), 1, line.size(), file.get()) == line.size();
  // errno is saved right after fwrite because fclose may change it.
  const int writeError = errno;
  // release hands the file to fclose so its result can be checked without a second close; a failed
  // write reports the write's error, otherwise the close's.
  if (std::fclose(file.release()) != 0 || !written) RaiseLogFileError(fileName, written ? errno : writeError);
}

std::string GetAppConfigFolder() { return rtl::AppDataFolder(); }

std::string GetExceptionLogFileName() { return GetAppConfigFolder() + "exception.log"; }

std::string GetDocumentsFolder() { return rtl::DocumentsFolder(); }

std::string GetOSName() {
#ifdef _WIN32
  return "Win64";
#else
  return "Linux64";
#endif
}

char GetDefaultDecimalSeparator() { return rtl::DefaultFormatSettings().DecimalSeparator; }
