#pragma once

#include "../convert/MysqlTargetSide.h"
#include "../convert/SqliteSourceSide.h"
#include "../convert/TaskSides.h"
#include "PublishedSides.h"
#include "base/log/LogAppender.h"
#include "convert/session/SessionManager.h"
#include "convert/task/ConvertSession.h"
#include "support/RecordedReports.h"
#include "support/ScriptedPrompter.h"
#include "ui/dialogs/WindowErrorHooks.h"
#include "ui/pages/SessionPageFactory.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QPushButton;
class TWizardDlg;

namespace uitest {

using Lines = std::vector<std::string>;

/// The engine's pump, as the windowed start installs it, with an action of the test at each
/// pump before the events are handled.
class TestPump {
public:
  TestPump();
  ~TestPump();
  TestPump(const TestPump&) = delete;
  TestPump& operator=(const TestPump&) = delete;
  std::function<void()> OnPump;
};

/// The database-to-database pages and the real viewer, published as the windowed start
/// publishes them.
class PublishedPageFactory {
public:
  PublishedPageFactory() { CurrentSessionPageFactory = &factory_; }
  ~PublishedPageFactory() { CurrentSessionPageFactory = nullptr; }
  PublishedPageFactory(const PublishedPageFactory&) = delete;
  PublishedPageFactory& operator=(const PublishedPageFactory&) = delete;

private:
  TDBToDBSessionPageFactory factory_;
};

/// Watches the Global log for lines holding text: tells whether one was seen for the nth time,
/// and runs OnSeen at each.
class StepWatch : public TLogAppender {
public:
  StepWatch(std::string text, int nth);
  ~StepWatch() override;
  StepWatch(const StepWatch&) = delete;
  StepWatch& operator=(const StepWatch&) = delete;
  void Append(const std::string& line) override;
  bool Seen() const { return seen_ >= nth_; }
  std::function<void()> OnSeen;

private:
  std::string text_;
  int nth_;
  int seen_ = 0;
};

/// A run line that ends an item: its records, its source table, its target and the rest.
struct RecordLine {
  std::int64_t Records = 0;
  std::string Source, Target, Rest;
};
std::optional<RecordLine> ParseRecordLine(const std::string& line);

/// The whole text of the page's label of that name.
std::string Text(const QWidget& page, const char* label);

/// The run pages on real tasks: a SQLite file into a schema of the private MariaDB, the session
/// factory and a page factory published, the error log reporting through recorded reports.
class RunPagesFixture : public testing::Test {
protected:
  RunPagesFixture();
  ~RunPagesFixture() override;

  /// Rows from..to of a table (id integer, name text) whose names read table + "-" + id.
  void AddRows(const std::string& table, int from, int to);
  std::int64_t Count(const std::string& table);
  bool TargetHas(const std::string& table);
  static std::unique_ptr<TConvertSession> NewSession(const std::string& convertType);
  /// A session of a table-set convert type with those source tables chosen.
  static std::unique_ptr<TConvertSession> NewSessionOfTables(const std::string& convertType, const Lines& tables);
  static void SetTable(TConvertSession& session, const std::string& table);
  /// A one-to-one task from src into dst.
  std::unique_ptr<TConvertSession> TableTask();
  /// An N-to-N task from tables into tables of the same names in the target schema.
  std::unique_ptr<TConvertSession> TableSetTask(const Lines& tables);
  /// The one-to-one task over 3,000 rows, three of whose names the target's unique key holds
  /// already.
  std::unique_ptr<TConvertSession> TaskWithThreeCollidingRows();
  /// The N-to-N task over t1, t2, gone, clash and t5 from its session file, gone dropped after
  /// saving and two of the 30 rows of clash held already under the target's unique key.
  std::unique_ptr<TConvertSession> FiveTablesOneGoneOneColliding();
  /// An N-to-1 task from tables into all_rows.
  std::unique_ptr<TConvertSession> SetTask(const Lines& tables);

  /// Shows page going forward, as the wizard does after Next on the summary, and waits until
  /// its question was answered and what it started has returned.
  void Enter(TWizardDlg& page, TConvertSession& session);
  static QPushButton& Button(QWidget& page, const char* name);
  /// The enabled buttons of the page's bottom row, by name.
  static std::string EnabledButtons(QWidget& page);
  static Lines MemoLines(QWidget& page);

  converttest::SqliteSourceSide source_;
  converttest::MysqlTargetSide target_;
  uitest::PublishedSessionFactory sessionFactory_{converttest::SidesOf(source_, target_)};
  PublishedPageFactory pages_;
  testsupport::ScriptedPrompter prompter_;
  testsupport::RecordedReports reports_;
  /// The windowed program's error hooks: a run's errors show in a plain error box.
  const TWindowErrorHooks hooks_;
  TSessionManager manager_;
  QWidget other_;
  int closes_ = 0;
  int backs_ = 0;
  int saveDialogs_ = 0;
  std::string saveAs_;
};

} // namespace uitest
