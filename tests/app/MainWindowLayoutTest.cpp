// The main window's layout: an opened tab gets most of the width, and the window's place and
// size, its splitter and the SQL window's splitter come back at the next start.

#include "MainWindowFixture.h"
#include "app/DBObjectView.h"
#include "ui/sql/SqlForm.h"

#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace apptest {
namespace {

class MainWindowLayoutTest : public LoggedOnWindow {
protected:
  QSplitter& Splitter() const { return *Ui().splMain; }
  QSplitter& SqlSplitter() const {
    return *Tabs().currentWidget()->findChild<TSqlForm*>()->findChild<QSplitter*>("splSql");
  }
  /// Opens the source table "t" in a data tab, as a double click on it does.
  void OpenDataTab() {
    ASSERT_TRUE(SelectObject(window_->SourceView(), window_->SourceView().TablesNode(), "t"));
    Ui().actSourceViewTableData->trigger();
    LetEventsRun();
    ASSERT_EQ(Tabs().count(), 1);
  }
};

TEST_F(MainWindowLayoutTest, ADataTabGetsMostOfTheWidthAndTheTreesAThirdAtMost) {
  struct Case {
    const char* name;
    std::function<void(QSplitter&)> before;
  };
  for (const Case& c :
       {Case{"first start", [](QSplitter&) {}}, Case{"trees widened by the user", [](QSplitter& splitter) {
                                                       splitter.setSizes({900, 380});
                                                     }}}) {
    SCOPED_TRACE(c.name);
    window_->resize(1280, 800);
    window_->show();
    LetEventsRun();
    c.before(Splitter());
    OpenDataTab();
    EXPECT_GE(Tabs().width() * 10, window_->width() * 6);
    EXPECT_LE(Splitter().sizes().value(0) * 3, Splitter().width());
    EXPECT_GT(Splitter().handleWidth(), 1);
    ASSERT_TRUE(Tabs().widget(0)->close());
    Tabs().removeTab(0);
  }
}

TEST_F(MainWindowLayoutTest, PlaceSizeAndSplittersComeBackAtTheNextStart) {
  window_->resize(720, 520);
  window_->move(40, 30);
  window_->show();
  LetEventsRun();
  Splitter().setSizes({200, 500});
  Ui().actQuerySource->trigger();
  LetEventsRun();
  SqlSplitter().setSizes({80, 300});
  LetEventsRun();
  const QRect geometry = window_->geometry();
  const QList<int> sizes = Splitter().sizes();
  const QList<int> sqlSizes = SqlSplitter().sizes();
  ASSERT_TRUE(window_->close());

  window_ = std::make_unique<TMainForm>();
  window_->show();
  LetEventsRun();
  LogOn();
  EXPECT_EQ(window_->geometry(), geometry);
  EXPECT_EQ(Splitter().sizes(), sizes);
  Ui().actQuerySource->trigger();
  LetEventsRun();
  EXPECT_EQ(SqlSplitter().sizes(), sqlSizes);
}

} // namespace
} // namespace apptest
