/*
 * Writes each line to the log file when one is named; otherwise the line is dropped.
 */
#include "convert/Outputer.h"

#include "base/LogUtils.h"

void TOutputer::WriteLine(const std::string& text) {
  if (!FLogFile.empty()) WriteLogLine(FLogFile, text);
}
