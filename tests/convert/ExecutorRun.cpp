/*
 * Turns a recorded run into short texts that tests compare: the outputer's calls into per-item
 * results, and a log file into lines without time stamps.
 */
#include "ExecutorRun.h"

#include "ItemRun.h"

#include <sstream>

namespace converttest {

std::vector<std::string> RecordingBatchOutputer::Results() const {
  std::vector<std::string> results;
  for (const std::string& call : calls) {
    if (call.rfind("end ", 0) == 0) results.push_back(call.substr(4));
    // A records call is added to the last ended item's text, so "end X" followed by "records 5"
    // gives "X 5".
    if (call.rfind("records ", 0) == 0) results.back() += " " + call.substr(8);
  }
  return results;
}

std::vector<std::string> LogLines(const std::string& logFile) {
  std::vector<std::string> lines;
  std::istringstream in(ReadFile(logFile));
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto stamp = line.find("] ");
    // Only a line starting with '[' that holds "] " loses everything up to and including that
    // pair.
    lines.push_back(line[0] == '[' && stamp != std::string::npos ? line.substr(stamp + 2) : line);
  }
  return lines;
}

} // namespace converttest
