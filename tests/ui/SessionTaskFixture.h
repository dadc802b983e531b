#pragma once

#include "../app/TaskWriter.h"
#include "convert/session/SessionManager.h"
#include "support/MysqlSchema.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

class TConvertSession;

namespace uitest {

/// Runs action on the first modal dialog of class T once it is shown (polling, so that it also
/// finds a dialog that opens after another one closed).
template <class T>
void WhenModalOf(std::function<void(T&)> action) {
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll, action] {
    auto* dialog = dynamic_cast<T*>(QApplication::activeModalWidget());
    if (!dialog) return;
    poll->stop();
    poll->deleteLater();
    action(*dialog);
  });
  poll->start(5);
}

/// A Table-to-Table task from a SQLite file ("src", three rows) into a table of the test's own
/// schema on the private MariaDB ("dst"), with the application logged on to both, a session
/// manager of its own whose saved-tasks list lives in the test's settings folder, and a prompter
/// that answers as planned.
class SessionTaskTest : public testing::Test {
protected:
  SessionTaskTest();
  ~SessionTaskTest() override;

  std::string File(const std::string& name) const { return dir_.File(name); }
  std::string Sqlite() const { return File("source.db"); }
  clitest::TargetLogon Target() const;
  /// The rows of dst, "id|txt" each, in order of id.
  std::vector<std::string> TargetRows() const;
  /// The non-empty lines of the named section of an ini file, header included.
  static std::string SectionText(const std::string& file, const std::string& section);
  static std::string ReadFile(const std::string& file);
  static unsigned Mode(const std::string& file);

  testsupport::TempDir dir_;
  testsupport::MysqlSchema schema_;
  testsupport::ScriptedPrompter prompter_;
  std::unique_ptr<clitest::TaskWriter> writer_;
  std::unique_ptr<TSessionManager> manager_;
  std::unique_ptr<TConvertSession> session_;
};

} // namespace uitest
