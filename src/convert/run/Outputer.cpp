/*
 * Appends each run line to the log file, unless no file is set.
 */
#include "convert/run/Outputer.h"

#include "base/log/LogUtils.h"

void TOutputer::WriteLine(const std::string& text) {
  if (!FLogFile.empty()) WriteLogLine(FLogFile, text, FClock);
}
