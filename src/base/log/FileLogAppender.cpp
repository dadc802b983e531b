#include "base/log/FileLogAppender.h"

#include "base/log/LogUtils.h"

#include <utility>

TFileLogAppender::TFileLogAppender(std::string fileName) : FFileName(std::move(fileName)) {}

void TFileLogAppender::Append(const std::string& line) {
  if (!FFileName.empty()) WriteLogLine(FFileName, line);
}
