// The SQL window while a run is on: stopping a statement inside the engine, the busy connection,
// a part-read result giving way, a connection killed under a run, and the window as a tab.

#include "DataViewFixture.h"
#include "db/ResultRows.h"
#include "db/ValueStore.h"
#include "platform/dac/Connection.h"
#include "support/MysqlKiller.h"
#include "support/MysqlSchema.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDir.h"
#include "ui/forms/ByteTextEdit.h"
#include "ui/data/QueryTableModel.h"
#include "ui/forms/MDIPager.h"
#include "ui/sql/SqlForm.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace {

constexpr long long kMillion = 1'000'000;

/// One side of the window for a test: SQLite in a temporary folder or a schema of the private MariaDB.
struct Side {
  explicit Side(bool mysql) {
    if (mysql) {
      schema.emplace();
      factory = uitest::MysqlSide(*schema);
    } else {
      factory = uitest::SqliteSide(dir.File("run.db"));
    }
  }
  dac::Connection& Connection() const { return factory->GetConnection(); }

  testsupport::TempDir dir;
  std::optional<testsupport::MysqlSchema> schema;
  std::unique_ptr<TDBObjectFactory> factory;
};

class SqlFormRun : public testing::TestWithParam<bool> {
protected:
  SqlFormRun() : side(GetParam()) {
    owner.show();
    owner.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&owner));
  }

  /// A window on the side, hosted as a tab of a pager the way the main window hosts it.
  TSqlForm& NewTab() {
    TSqlForm* form = pager.AddForm<TSqlForm>("SQL");
    form->SetHelper(*side.factory);
    return *form;
  }
  /// Brings the window's tab to the front, puts sql into its editor and presses F8; during the
  /// run, whileRunning is called once from the first message that passes.
  void Run(TSqlForm& form, const std::string& sql, const std::function<void()>& whileRunning = {}) {
    pages.setCurrentWidget(form.parentWidget());
    form.SetSql(sql);
    form.edtSql().Editor().setFocus();
    if (whileRunning) QTimer::singleShot(0, whileRunning);
    QTest::keyClick(&form.edtSql().Editor(), Qt::Key_F8);
  }
  static std::string Info(const TSqlForm& form) { return form.memInfo().toPlainText().toStdString(); }
  static bool InfoIsRed(const TSqlForm& form) {
    return form.memInfo().palette().color(QPalette::Text) == QColor(Qt::red);
  }
  /// The session id of the side's own connection on MariaDB.
  std::string ConnectionId() { return *uitest::SelectValue(side.Connection(), "select connection_id()"); }

  testsupport::ScriptedPrompter prompter;
  Side side;
  QWidget owner;
  QTabWidget pages{&owner};
  TMDIPager pager{owner, pages};
};

/// A statement that runs for ages on the side's engine.
std::string EndlessStatement(bool mysql) {
  return mysql ? "select sleep(600)"
               : "with recursive c(i) as (select 1 union all select i + 1 from c where i < 10000000000) "
                 "select count(*) from c";
}

TEST_P(SqlFormRun, StopCancelsTheStatementInTheEngineWhileTheWindowStaysAlive) {
  const bool mysql = GetParam();
  TSqlForm& form = NewTab();
  TSqlForm& other = NewTab();
  const std::string id = mysql ? ConnectionId() : std::string();
  auto observer = mysql ? std::optional<dac::Connection>(side.schema->Connect()) : std::nullopt;
  bool ran = false;
  Run(form, EndlessStatement(mysql), [&] {
    ran = true;
    if (mysql)
      EXPECT_EQ(uitest::SelectValue(*observer, "select count(*) from information_schema.processlist where id = " + id +
                                                   " and info like '%sleep(600)%'"),
                "1");
    EXPECT_FALSE(form.actRunSql().isEnabled());
    EXPECT_TRUE(form.actPause().isEnabled());
    // Another window on the side is told that the connection is busy, in red.
    Run(other, "select 1");
    EXPECT_TRUE(InfoIsRed(other));
    EXPECT_NE(Info(other).find("busy"), std::string::npos) << Info(other);
    // The tab stays.
    EXPECT_FALSE(pager.CloseTab(pages.indexOf(form.parentWidget())));
    form.actPause().trigger();
  });
  ASSERT_TRUE(ran);
  EXPECT_TRUE(Info(form).ends_with("Stopped")) << Info(form);
  EXPECT_FALSE(InfoIsRed(form));
  EXPECT_TRUE(form.actRunSql().isEnabled());
  EXPECT_FALSE(form.actPause().isEnabled());
  EXPECT_EQ(prompter.Shown, (std::vector<std::string>{TSqlForm::kRunningRefusal}));
  if (mysql)
    EXPECT_EQ(uitest::SelectValue(*observer, "select count(*) from information_schema.processlist where id = " + id +
                                                 " and info is not null"),
              "0");
  // The connection serves the next run, in this window and in the other one.
  Run(other, "select 7");
  ASSERT_TRUE(other.GridShown()) << Info(other);
  EXPECT_EQ(other.Model()->Value(0, 0), "7");
  EXPECT_TRUE(pager.CloseTab(pages.indexOf(form.parentWidget())));
}

TEST_P(SqlFormRun, APartReadMillionRowResultGivesWayAndStillReachesItsLastRow) {
  const bool mysql = GetParam();
  std::string select = "select seq, repeat('x', 100) from seq_1_to_1000000";
  if (!mysql) {
    side.Connection().ExecSQL("pragma synchronous = off");
    side.Connection().ExecSQL("create table m (seq integer primary key, s text)");
    side.Connection().ExecSQL("insert into m with recursive c(i) as (select 1 union all select i + 1 from c "
                              "where i < 1000000) select i, printf('%.100c', 'x') from c");
    select = "select seq, s from m order by seq";
  }
  TSqlForm& a = NewTab();
  Run(a, select);
  ASSERT_TRUE(a.GridShown()) << Info(a);
  // The first rows show at once: only a step of the result is read.
  EXPECT_EQ(a.Model()->rowCount(), static_cast<int>(QueryTableModel::kFetchStep));
  EXPECT_FALSE(a.Rows()->AtEnd());

  TSqlForm& b = NewTab();
  Run(b, mysql ? "select count(*) from seq_1_to_1000000" : "select count(*) from m");
  ASSERT_TRUE(b.GridShown()) << Info(b);
  EXPECT_EQ(b.Model()->Value(0, 0), std::to_string(kMillion));

  // Window A read the rest into its store before B's statement ran, within the store's bound.
  EXPECT_TRUE(a.Rows()->AtEnd());
  EXPECT_TRUE(a.Rows()->Store().Spilled());
  EXPECT_LE(a.Rows()->Store().MemoryInUse(), ValueStore::kDefaultMemoryBound + (std::size_t{1} << 20));
  a.Model()->FetchAll();
  ASSERT_EQ(a.Model()->rowCount(), kMillion);
  EXPECT_EQ(a.Model()->Value(kMillion - 1, 0), std::to_string(kMillion));
  EXPECT_EQ(a.Model()->Value(kMillion - 1, 1), std::string(100, 'x'));
  EXPECT_EQ(a.Model()->Value(0, 0), "1");
}

INSTANTIATE_TEST_SUITE_P(Sides, SqlFormRun, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "MariaDB" : "SQLite"; });

TEST(SqlFormKilled, AConnectionKilledUnderARunShowsRedAndTheWindowStaysUsable) {
  testsupport::ScriptedPrompter prompter;
  testsupport::MysqlSchema schema;
  auto side = uitest::MysqlSide(schema);
  const std::int64_t id = testsupport::MysqlKiller::IdOf(side->GetConnection());
  testsupport::MysqlKiller killer;
  TSqlForm form;
  form.SetHelper(*side);
  form.SetSql("select sleep(600)");
  QTimer::singleShot(0, [&] { killer.Kill(id); });
  form.actRunSql().trigger();
  EXPECT_TRUE(form.memInfo().palette().color(QPalette::Text) == QColor(Qt::red));
  EXPECT_FALSE(form.GridShown());
  EXPECT_TRUE(form.actRunSql().isEnabled());
  EXPECT_FALSE(form.actPause().isEnabled());
  // The next run meets the lost connection and says so, again in red, without hanging.
  form.memInfo().clear();
  form.SetSql("select 1");
  form.actRunSql().trigger();
  EXPECT_FALSE(form.memInfo().toPlainText().isEmpty());
  EXPECT_FALSE(form.GridShown());
  EXPECT_TRUE(form.close());
}

} // namespace
