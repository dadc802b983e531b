#pragma once

#include "LogonSections.h"

#include <memory>
#include <string>

class TConvertSession;

namespace clitest {

/// Builds and saves tasks with the product's own classes, as the wizard and the batch-file
/// dialog do: the application object of this process is logged on to the test's SQLite file and
/// schema while the writer lives, and a saved task gets both logon sections.
class TaskWriter {
public:
  TaskWriter(const std::string& sqliteFile, const TargetLogon& target);
  ~TaskWriter();
  TaskWriter(const TaskWriter&) = delete;
  TaskWriter& operator=(const TaskWriter&) = delete;

  std::unique_ptr<TConvertSession> NewSession(const std::string& convertType) const;
  /// Saves the session into file and adds the logon sections.
  void Save(TConvertSession& session, const std::string& file) const;

private:
  std::string sqliteFile_;
  TargetLogon target_;
};

} // namespace clitest
