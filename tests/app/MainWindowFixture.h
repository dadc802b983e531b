#pragma once

#include "LoggedOnApp.h"
#include "app/MainForm.h"
#include "support/MysqlSchema.h"
#include "support/RecordedReports.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDir.h"
#include "ui/dialogs/WindowErrorHooks.h"
#include "ui_MainForm.h"

#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QDialog;
class QTabWidget;
class QTreeWidgetItem;
class TDBObjectFactory;
class TDBObjectView;

// The main window on real databases: a SQLite file and a schema of the private MariaDB, both
// holding tables with hostile names beside the bystanders.

namespace apptest {

std::string Title(const QWidget& window);

/// Lets queued work run (the first activation, a queued close).
void LetEventsRun();

/// A script of that many small statements, long enough to act in the middle of its run.
std::string Script(int statements);

/// The object nodes under a category, made current one after another until the one listed under
/// that raw name; false when there is none.
bool SelectObject(TDBObjectView& view, QTreeWidgetItem* category, const std::string& name);

/// Acts on the modal dialogs that come up one after another, each with the next act; an act
/// that leaves its dialog open has it cancelled.
class ModalSequence {
public:
  explicit ModalSequence(std::vector<std::function<void(QDialog&)>> acts);
  /// The class names of the dialogs acted on, in order.
  const std::vector<std::string>& Shown() const { return shown_; }

private:
  std::vector<std::function<void(QDialog&)>> acts_;
  std::size_t next_ = 0;
  QPointer<QDialog> last_;
  std::vector<std::string> shown_;
  QTimer poll_;
};

/// The window logged on, through its logon dialog, to a SQLite file and a MariaDB schema that
/// hold the hostile tables and the bystanders.
class LoggedOnWindow : public testing::Test {
protected:
  LoggedOnWindow();

  std::string SourceFile() const { return dir_.File("source.db"); }
  static std::vector<std::string> Tables(const std::string& kind);
  /// The logon dialog, its sides already connected, closed with OK.
  void LogOn();
  TDBObjectFactory& SourceSide() const;
  TDBObjectFactory& TargetSide() const;
  Ui::TMainForm& Ui() const { return window_->Controls(); }
  QTabWidget& Tabs() const { return *Ui().pgcChild; }

  testsupport::TempDir dir_;
  testsupport::MysqlSchema schema_;
  testsupport::ScriptedPrompter prompter_;
  /// The windowed program's error hooks, its reports recorded.
  testsupport::RecordedReports reports_;
  const TWindowErrorHooks hooks_;
  std::unique_ptr<LoggedOnApp> app_;
  std::unique_ptr<TMainForm> window_;
};

} // namespace apptest
