/*
 * Tests how the windowed program shows errors. The fixture turns the exception statistics on for
 * each test and off after it. It also holds a scripted prompter and recorded reports that capture
 * what would be shown, along with the hooks under test. Database, connection and file errors must
 * reach the prompter as one plain error message, other exceptions must reach the report, and
 * logged run errors must show under a title in one box.
 */
#include "ModalDialog.h"

#include "base/log/ExceptionStat.h"
#include "base/log/Log.h"
#include "platform/rtl/Exception.h"
#include "support/RecordedReports.h"
#include "support/ScriptedPrompter.h"
#include "ui/dialogs/WindowErrorHooks.h"
#include "ui/forms/DialogPrompter.h"
#include "ui/forms/GuardedSlot.h"

#include <QDialog>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

/// The windowed program's error hooks with the error log running, its reports recorded.
class WindowErrorHooksTest : public testing::Test {
protected:
  // Init here and Done in the destructor confine each test's logged errors to that test.
  WindowErrorHooksTest() { TExceptionStat::Init(); }
  ~WindowErrorHooksTest() override { TExceptionStat::Done(); }

  testsupport::ScriptedPrompter prompter;
  testsupport::RecordedReports reports;
  const TWindowErrorHooks hooks;
};

TEST_F(WindowErrorHooksTest, AnswersOfDatabasesAndFilesShowPlainlyAndOtherErrorsOpenTheReport) {
  struct Case {
    const char* name;
    std::function<void()> fail;
    bool plain;
  };
  // Each case throws one exception type; plain marks the ones expected in a message box rather
  // than the report.
  const Case cases[] = {
      {"SQL error", [] { throw rtl::EDatabaseError("Duplicate entry '1' for key 'PRIMARY'", 1062, "23000"); }, true},
      {"lost connection", [] { throw rtl::EConnectionLost("Lost connection to server during query"); }, true},
      {"missing file", [] { throw rtl::EIOError("Cannot open file \"gone.sql\""); }, true},
      {"injected fault", [] { throw std::logic_error("injected fault"); }, false},
      {"plain exception", [] { throw rtl::Exception("No batch file creator."); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing the prompter and noting the report count make each case count only what it caused.
    prompter.Clear();
    const std::size_t reported = reports.Messages.size();
    if (!c.plain) reports.PlanReport();
    // RunGuarded runs the failing call and passes its exception to the error hooks.
    RunGuarded(c.fail);
    std::string shown;
    if (c.plain) {
      ASSERT_EQ(prompter.Messages.size(), 1u);
      EXPECT_EQ(prompter.Messages[0].first, TMessageKind::Error);
      EXPECT_EQ(reports.Messages.size(), reported);
      shown = prompter.Messages[0].second;
    } else {
      EXPECT_TRUE(prompter.Messages.empty());
      ASSERT_EQ(reports.Messages.size(), reported + 1);
      shown = reports.Messages.back();
    }
    try {
      // The same call is run again outside the guard only to read e.what(), which the shown text
      // must equal exactly.
      c.fail();
    } catch (const std::exception& e) {
      EXPECT_EQ(shown, e.what());
    }
  }
}

TEST_F(WindowErrorHooksTest, ARunsLoggedErrorsShowInAPlainBoxUnderItsTitle) {
  TLog::GetDefaultLogger().Error("At: 2, Duplicate entry 'b' for key 'name'\r\ninsert into `dst` values (2, 'b')");
  TLog::GetDefaultLogger().Error("At: 3, Duplicate entry 'c' for key 'name'");
  // The title is joined to the logged errors by a blank line (CR LF twice), and the errors are
  // joined by "\n" while each keeps its own CR LF; the call also clears them, so HasErrors turns
  // false.
  TExceptionStat::ReportIfErrors("Convert Has Exception.");
  ASSERT_EQ(prompter.Messages.size(), 1u);
  EXPECT_EQ(prompter.Messages[0].first, TMessageKind::Error);
  EXPECT_EQ(prompter.Messages[0].second, "Convert Has Exception.\r\n\r\n"
                                         "At: 2, Duplicate entry 'b' for key 'name'\r\n"
                                         "insert into `dst` values (2, 'b')\n"
                                         "At: 3, Duplicate entry 'c' for key 'name'");
  EXPECT_FALSE(TExceptionStat::HasErrors());
}

TEST(DialogPrompter, MessageBoxesAreCaptionedLithomere) {
  TDialogPrompter prompter;
  std::vector<std::string> captions;
  const auto record = [&captions](QDialog& box) { captions.push_back(box.windowTitle().toStdString()); };
  {
    // Each OnModalDialog covers one block, so record reads the title of the box its one call
    // opens.
    uitest::OnModalDialog close(record);
    prompter.ShowMessage(TMessageKind::Error, "Access denied");
  }
  {
    uitest::OnModalDialog close(record);
    prompter.Confirm("Drop table t?");
  }
  // Both the message box and the confirmation carry the program's caption.
  EXPECT_EQ(captions, (std::vector<std::string>{"Lithomere", "Lithomere"}));
}

} // namespace
