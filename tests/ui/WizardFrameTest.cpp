// The wizards' frames on real pages, driven as a user drives them from a SQLite file into the
// private MariaDB: every page of each of the four wizards shows at the one size the wizard gave
// it, with every button and step inside the window, also at the window's smallest size; the run
// page keeps that size when its status line is far longer than the window is wide.

#include "../app/TaskWriter.h"
#include "WizardDriver.h"
#include "WizardPageSetUp.h"
#include "convert/options/ConvertTypeOptions.h"
#include "support/MysqlSchema.h"
#include "support/ScriptedPrompter.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"
#include "support/TestServices.h"
#include "ui/pages/OutputDlg.h"
#include "ui/pages/SessionPageFactory.h"
#include "ui/tasks/ConvertWizardFactory.h"
#include "ui/wizard/WizardTree.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace uitest {
namespace {

using Strings = std::vector<std::string>;

/// A source table whose name makes the run's status line over 500 characters long.
const std::string kLongTable = "orders_" + std::string(450, 'n');
constexpr std::size_t kLongLine = 500;
/// How much wider the user makes the first page.
constexpr int kWider = 40;
/// The room a button keeps from the window's edges, at least.
constexpr int kEdge = 4;
/// The target table every task writes into.
constexpr const char* kTarget = "notes";

/// The rectangle of a widget in its window's coordinates.
QRect InWindow(const QWidget& widget, const QRect& rect) {
  return QRect(widget.mapTo(widget.window(), rect.topLeft()), rect.size());
}

/// The names of the visible push buttons and steps of the window that do not lie wholly inside
/// it, buttons clear of its edges; a step must lie inside its step list as well.
Strings OutsideTheWindow(QWidget& window) {
  Strings outside;
  const QRect frame = window.rect();
  const QRect clear = frame.marginsRemoved(QMargins(kEdge, kEdge, kEdge, kEdge));
  for (QPushButton* button : window.findChildren<QPushButton*>())
    if (button->isVisibleTo(&window) && !clear.contains(InWindow(*button, button->rect())))
      outside.push_back(button->objectName().toStdString());
  const TWizardTree& tree = *window.findChild<TWizardTree*>("WizardTree");
  for (int i = 0; i < tree.Items().Count(); ++i) {
    const QRect step = tree.StepRect(i);
    if (!tree.rect().contains(step) || !frame.contains(InWindow(tree, step))) outside.push_back(tree.Items()[i]);
  }
  return outside;
}

/// Checks the visible page at its size and at its smallest, and gives it its size back.
void ExpectEverythingInside(TWizardDlg& page) {
  const QSize size = page.size();
  EXPECT_THAT(OutsideTheWindow(page), testing::IsEmpty()) << page.metaObject()->className() << " at its size";
  page.resize(page.minimumSize());
  QApplication::processEvents();
  EXPECT_THAT(OutsideTheWindow(page), testing::IsEmpty()) << page.metaObject()->className() << " at its smallest";
  page.resize(size);
  QApplication::processEvents();
}

/// The run page is the one page shown, and its run has been asked for and has ended.
bool RunEnded() {
  const std::vector<TWizardDlg*> pages = WizardDriver::VisiblePages();
  auto* run = pages.size() == 1 ? dynamic_cast<TOutputDlg*>(pages.front()) : nullptr;
  return run && !run->StartPending && !run->Running;
}

class WizardFrameTest : public testing::Test {
protected:
  WizardFrameTest() {
    dac::Connection source = dbtest::ConnectSqliteFile(dir_, "source.db");
    source.ExecSQL("create table \"" + kLongTable + "\" (id integer, note text)");
    source.ExecSQL("insert into \"" + kLongTable + "\" values (1, 'one'), (2, 'two')");
    // A set into a set writes each table into the target's table of the same name.
    source.ExecSQL(std::string("create table ") + kTarget + " as select * from \"" + kLongTable + "\"");
    schema_.Connect().ExecSQL(std::string("create table ") + kTarget + " (id int, note varchar(20))");
    writer_ = std::make_unique<clitest::TaskWriter>(dir_.File("source.db"),
                                                    clitest::TargetLogon{testsupport::MysqlUser(), schema_.Name(), {}});
    CurrentSessionPageFactory = &pages_;
  }
  ~WizardFrameTest() override { CurrentSessionPageFactory = nullptr; }

  testsupport::TempDir dir_;
  testsupport::MysqlSchema schema_;
  testsupport::ScriptedPrompter prompter_;
  std::unique_ptr<clitest::TaskWriter> writer_;
  TDBToDBSessionPageFactory pages_;
  WizardDriver driver_;
};

TEST_F(WizardFrameTest, EveryPageHasTheWizardsOneSizeWithEveryButtonAndStepInside) {
  struct Case {
    std::string convertType;
    int pages;
    std::string source;
    /// The status line names the long table (a query's is cut short by the run itself).
    bool longLine;
  };
  for (const Case& c : {Case{"TableToTable", 4, kLongTable, true}, Case{"QueryToTable", 4, kLongTable, false},
                        Case{"TableSetToTable", 4, kLongTable, true}, Case{"TableSetToTableSet", 5, kTarget, false}}) {
    SCOPED_TRACE(c.convertType);
    std::vector<QSize> sizes;
    for (int i = 0; i + 1 < c.pages; ++i)
      driver_.Then([&sizes, &c, i] {
        TWizardDlg& page = WizardDriver::Page();
        // The size the user gives the first page stays for the others.
        if (i == 0) page.resize(page.size() + QSize(kWider, 0));
        QApplication::processEvents();
        sizes.push_back(page.size());
        ExpectEverythingInside(page);
        SetUpPage(page, c.source, kTarget);
        WizardDriver::Click("btnNext");
      });
    prompter_.PlanAnswer(true);
    driver_.Await(RunEnded).Then([&sizes, &c] {
      TWizardDlg& page = WizardDriver::Page();
      sizes.push_back(page.size());
      ExpectEverythingInside(page);
      // A status line longer than the window shows its start; the whole line is in the run lines,
      // the tool tip and the accessible name.
      const QLabel& status = *page.findChild<QLabel*>("lblMessage");
      const std::string whole = status.accessibleName().toStdString();
      ASSERT_THAT(whole, testing::StartsWith("2 records"));
      EXPECT_THAT(page.findChild<QPlainTextEdit*>("memOutput")->toPlainText().toStdString(), testing::HasSubstr(whole));
      EXPECT_LE(status.width(), page.width());
      if (!c.longLine) return WizardDriver::CloseWindow();
      EXPECT_GT(whole.size(), kLongLine);
      const QString shown = status.text();
      EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
      EXPECT_TRUE(QString::fromStdString(whole).startsWith(shown.chopped(1))) << shown.toStdString();
      EXPECT_TRUE(status.toolTip().contains(QString::fromStdString(whole).toHtmlEscaped()));
      WizardDriver::CloseWindow();
    });
    driver_.Drive([&] { TConvertWizardFactory::Run(std::make_unique<TConvertTypeOptions>(c.convertType), nullptr); });
    ASSERT_EQ(sizes.size(), static_cast<std::size_t>(c.pages));
    for (const QSize& size : sizes) EXPECT_EQ(size, sizes.front());
    EXPECT_EQ(prompter_.Questions, Strings{"Start Converting?"});
    prompter_.Clear();
  }
}

} // namespace
} // namespace uitest
