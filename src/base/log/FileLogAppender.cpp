/*
 * Passes each line with the appender's clock to the shared log-file writer, unless the file name
 * is empty.
 */
#include "base/log/FileLogAppender.h"

#include "base/log/LogUtils.h"

#include <utility>

TFileLogAppender::TFileLogAppender(std::string fileName, TClock& clock)
    : FFileName(std::move(fileName)), FClock(clock) {}

void TFileLogAppender::Append(const std::string& line) {
  if (!FFileName.empty()) WriteLogLine(FFileName, line, FClock);
}
