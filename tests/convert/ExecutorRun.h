#pragma once

#include "convert/run/BatchOutputer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace converttest {

/// Keeps what a run tells its batch outputer, one text per call.
class RecordingBatchOutputer : public TBatchOutputer {
public:
  void BeginItem(const std::string& itemName) override { calls.push_back("begin " + itemName); }
  void EndItem(TItemResult result) override { calls.push_back("end " + std::string(ItemResultText(result))); }
  void SetItemRecords(std::int64_t count) override { calls.push_back("records " + std::to_string(count)); }
  void SetItemDest(const std::string& destName) override { calls.push_back("dest " + destName); }
  void Start() override { calls.push_back("start"); }
  void SetItemCount(std::int64_t count) override { calls.push_back("count " + std::to_string(count)); }
  void Finish(std::int64_t totalRecords) override { calls.push_back("finish " + std::to_string(totalRecords)); }
  void ShowMessage(const std::string& text) override { calls.push_back("message " + text); }

  /// The results and records of the items, as "result records" ("Failed" without records).
  std::vector<std::string> Results() const;

  std::vector<std::string> calls;
};

/// The lines of a run log file with their time stamps taken off.
std::vector<std::string> LogLines(const std::string& logFile);

} // namespace converttest
