/*
 * Exercises the form manager's tab pager, its rename dialog and the log and text viewers. The
 * pager puts each form on its own tab, trims and escapes captions, renames and closes tabs, opens
 * a menu over a tab and reports forms that throw while being built. Test forms append their object
 * names to gFreed when destroyed, so tests can see which forms were freed and in what order.
 * Blocking calls that open a modal dialog are driven by WhenModal, which queues the dialog's
 * handling before the call.
 */
#include "base/AppConfigUtils.h"
#include "base/log/DebugHelper.h"
#include "base/log/Log.h"
#include "base/log/Logger.h"
#include "base/text/TextFiles.h"
#include "platform/rtl/Convert.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDir.h"
#include "ui/forms/ByteTextEdit.h"
#include "ui/forms/ConvertFormManager.h"
#include "ui/forms/LogViewerForm.h"
#include "ui/forms/TabRenameDlg.h"
#include "ui/forms/TextViewerForm.h"
#include "ui_LogViewerForm.h"
#include "ui_TabRenameDlg.h"
#include "ui_TextViewerForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace uitest {
namespace {

/// The names of the test forms freed so far, in order.
std::vector<std::string> gFreed;

/// A child form that records when it is freed and may refuse to close.
class TTestForm : public QWidget {
public:
  explicit TTestForm(QWidget* parent) : QWidget(parent) {}
  // The object name is set by Add after construction, so the recorded name is the one the test
  // gave, such as "1" or "2".
  ~TTestForm() override { gFreed.push_back(objectName().toStdString()); }
  // When true, closeEvent ignores the close, and the pager is expected to keep this form's tab.
  bool Refuse = false;

protected:
  void closeEvent(QCloseEvent* event) override {
    if (Refuse)
      event->ignore();
    else
      event->accept();
  }
};

class TThrowingForm : public QWidget {
public:
  // Throws from the constructor so that AddForm's failure path runs. The message text is checked
  // in the error the pager shows.
  explicit TThrowingForm(QWidget* parent) : QWidget(parent) { throw std::runtime_error("no grid today"); }
};

/// Runs action once the next modal dialog is shown, while it is.
void WhenModal(const std::function<void(QWidget&)>& action) {
  // A zero-delay timer runs on the first pass of the event loop, which is the loop of the modal
  // call made right after WhenModal returns. That is why the action is queued before that call.
  QTimer::singleShot(0, [action] {
    QWidget* modal = QApplication::activeModalWidget();
    // An ASSERT inside the lambda only returns from the lambda, so a missing dialog is reported
    // but the action is skipped.
    ASSERT_NE(modal, nullptr);
    action(*modal);
  });
}

class PagerTest : public testing::Test {
protected:
  // gFreed is shared by all tests, so each fixture starts it empty.
  PagerTest() { gFreed.clear(); }

  TTestForm* Add(const std::string& caption, const std::string& name) {
    TTestForm* form = Pager().AddForm<TTestForm>(caption);
    // AddForm returns nullptr when the form cannot be built, so only a real form is named.
    if (form) form->setObjectName(QString::fromStdString(name));
    return form;
  }
  TMDIPager& Pager() { return manager_.Pager(); }
  std::vector<std::string> Captions() {
    std::vector<std::string> captions;
    // Reads captions through TabCaption, because the tab bar's own text carries doubled
    // ampersands.
    for (int i = 0; i < pages_.count(); ++i) captions.push_back(Pager().TabCaption(i));
    return captions;
  }
  /// Renames tab 0 by typing typed into the dialog and leaving it with OK or Cancel.
  void Rename(const std::string& typed, bool ok) {
    // Queued before RenameTab because RenameTab blocks while the dialog is open.
    WhenModal([typed, ok](QWidget& modal) {
      auto& dialog = dynamic_cast<TTabRenameDlg&>(modal);
      dialog.Controls().edtNewName->setText(QString::fromStdString(typed));
      (ok ? dialog.Controls().OKBtn : dialog.Controls().CancelBtn)->click();
    });
    Pager().RenameTab(0);
  }

  // Declared first, so the prompter is built before, and destroyed after, the manager whose forms
  // report errors through it.
  testsupport::ScriptedPrompter prompter_;
  QWidget owner_;
  QTabWidget pages_{&owner_};
  // Takes owner_ and pages_ by reference. Declaring them first means both exist before the manager
  // and are destroyed after it.
  TConvertFormManager manager_{owner_, pages_};
};

TEST_F(PagerTest, CaptionsLoseOuterBlanksAndShowAmpersandsLiterally) {
  // Leading and trailing blanks are dropped: "  SQL 1 " shows as "SQL 1".
  Add("  SQL 1 ", "a");
  Add("a&b", "b");
  EXPECT_EQ(Captions(), (std::vector<std::string>{"SQL 1", "a&b"}));
  // A single "&" on a tab would underline the next letter and vanish.
  EXPECT_EQ(pages_.tabText(1), QStringLiteral("a&&b"));
  EXPECT_EQ(manager_.GetFormCount(), 2);
}

TEST_F(PagerTest, RenameKeepsTheOldCaptionForABlankNameAndTakesOtherNamesAsTyped) {
  struct Case {
    std::string typed;
    bool ok;
    std::string shown;
  };
  // The cases run in order on one tab, so each starts from the caption the previous case left. An
  // empty or all-blank name keeps "old". " A " is taken with its blanks, unlike AddForm's trimmed
  // captions. Cancel leaves "x&y" even though "never" was typed.
  const std::vector<Case> cases = {
      {"", true, "old"}, {"   ", true, "old"}, {" A ", true, " A "}, {"x&y", true, "x&y"}, {"never", false, "x&y"},
  };
  Add("old", "a");
  for (const Case& c : cases) {
    SCOPED_TRACE("'" + c.typed + "'");
    Rename(c.typed, c.ok);
    EXPECT_EQ(Pager().TabCaption(0), c.shown);
  }
}

TEST_F(PagerTest, TheRenameDialogShowsTheCurrentNamePlain) {
  // The caption holds both markup and an ampersand. The label shows it literally and the edit box
  // starts with it unchanged.
  Add("<b>a&b</b>", "a");
  std::string shown;
  WhenModal([&shown](QWidget& modal) {
    auto& dialog = dynamic_cast<TTabRenameDlg&>(modal);
    shown = dialog.Controls().lblCurrentName->text().toStdString();
    EXPECT_EQ(dialog.Controls().lblCurrentName->textFormat(), Qt::PlainText);
    EXPECT_EQ(dialog.Controls().edtNewName->text().toStdString(), "<b>a&b</b>");
    dialog.Controls().CancelBtn->click();
  });
  Pager().RenameTab(0);
  EXPECT_EQ(shown, "<b>a&b</b>");
}

TEST_F(PagerTest, CloseFreesThatTabsFormOnlyAndTheOthersMoveUp) {
  Add("one", "1");
  TTestForm* second = Add("two", "2");
  TTestForm* third = Add("three", "3");
  // CloseTab returns true only when the form accepted the close.
  ASSERT_TRUE(Pager().CloseTab(0));
  EXPECT_EQ(gFreed, std::vector<std::string>{"1"});
  EXPECT_EQ(Captions(), (std::vector<std::string>{"two", "three"}));
  // Each form lives inside its tab's sheet widget, so after tab 0 goes, the second form's sheet is
  // at index 0.
  EXPECT_EQ(pages_.widget(0)->findChild<TTestForm*>(), second);
  EXPECT_EQ(pages_.widget(1)->findChild<TTestForm*>(), third);
}

TEST_F(PagerTest, CloseAllFormsFreesFromTheLastToTheFirst) {
  // With no tabs, CloseAllForms reports success and frees nothing.
  EXPECT_TRUE(manager_.CloseAllForms());
  EXPECT_TRUE(gFreed.empty());
  Add("one", "1");
  Add("two", "2");
  Add("three", "3");
  EXPECT_TRUE(manager_.CloseAllForms());
  // Forms are closed from the last tab back to the first.
  EXPECT_EQ(gFreed, (std::vector<std::string>{"3", "2", "1"}));
  EXPECT_EQ(manager_.GetFormCount(), 0);
}

TEST_F(PagerTest, AFormThatRefusesKeepsItsTabAndStopsCloseAll) {
  Add("one", "1");
  Add("busy", "2")->Refuse = true;
  Add("three", "3");
  EXPECT_FALSE(Pager().CloseTab(1));
  // Going from the last tab, "three" is freed, then "busy" refuses and the loop stops there, so
  // "one" is never asked.
  EXPECT_FALSE(manager_.CloseAllForms());
  EXPECT_EQ(gFreed, std::vector<std::string>{"3"});
  EXPECT_EQ(Captions(), (std::vector<std::string>{"one", "busy"}));
}

TEST_F(PagerTest, SheetNamesStayUniqueAfterAnEarlierTabClosed) {
  Add("one", "1");
  Add("two", "2");
  // After one of two tabs closes, only one is left, so the sheet of the third form must still get
  // a name different from the surviving sheet's.
  ASSERT_TRUE(Pager().CloseTab(0));
  ASSERT_NE(Add("three", "3"), nullptr);
  ASSERT_EQ(pages_.count(), 2);
  const QString first = pages_.widget(0)->objectName();
  const QString second = pages_.widget(1)->objectName();
  EXPECT_TRUE(first.startsWith(QStringLiteral("TabSheet")));
  EXPECT_TRUE(second.startsWith(QStringLiteral("TabSheet")));
  EXPECT_NE(first, second);
}

TEST_F(PagerTest, AFormThatFailsToConstructLeavesNoTabAndIsShownAndLogged) {
  // Clearing the debug log makes the later search find only this test's error.
  TDebugHelper::Init();
  TDebugHelper::Clear();
  struct Case {
    std::string address, head;
  };
  // With no support address the head is short. With an address set, the head names it.
  const std::vector<Case> cases = {{"", "Form create error!"},
                                   {"help@example.org", "Form create error, please send mail to help@example.org!"}};
  Add("kept", "1");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    // Written before each attempt, so each failure reads the current setting.
    WriteAppSetting("SupportAddress", c.address);
    prompter_.Clear();
    EXPECT_EQ(Pager().AddForm<TThrowingForm>("grid"), nullptr);
    ASSERT_EQ(prompter_.Messages.size(), 1u);
    EXPECT_EQ(prompter_.Messages[0].first, TMessageKind::Error);
    // The shown error is the head, a CRLF, then the exception's text.
    EXPECT_EQ(prompter_.Messages[0].second, c.head + "\r\nno grid today");
    // The failed form leaves no tab behind; only the earlier form remains.
    EXPECT_EQ(Captions(), std::vector<std::string>{"kept"});
  }
  // The exception text also goes to the debug log.
  EXPECT_NE(TDebugHelper::GetText().find("no grid today"), std::string::npos);
  TDebugHelper::Done();
}

TEST_F(PagerTest, TheTabMenuOpensOnlyOverATab) {
  owner_.resize(400, 300);
  Add("one", "1");
  Add("two", "2");
  pages_.setCurrentIndex(0);
  // Shown so that the tab rectangles and tabAt work on real geometry.
  owner_.show();
  QTabBar& bar = *pages_.tabBar();
  // 40 pixels past the right edge of the last tab, at tab height, which the assert confirms is
  // over no tab.
  const QPoint beside(bar.tabRect(1).right() + 40, bar.tabRect(1).center().y());
  ASSERT_EQ(bar.tabAt(beside), -1);
  Pager().RequestTabMenu(beside);
  EXPECT_FALSE(Pager().TabMenu().isVisible());
  // A request outside every tab leaves the menu hidden and the clicked index at -1.
  EXPECT_EQ(Pager().ClickedIndex(), -1);

  Pager().RequestTabMenu(bar.tabRect(1).center());
  EXPECT_TRUE(Pager().TabMenu().isVisible());
  EXPECT_EQ(Pager().ClickedIndex(), 1);
  // Opening the menu over a tab also makes that tab current.
  EXPECT_EQ(pages_.currentIndex(), 1);
  Pager().TabMenu().hide();
  std::vector<QString> items;
  for (QAction* action : Pager().TabMenu().actions()) items.push_back(action->text());
  EXPECT_EQ(items, (std::vector<QString>{QStringLiteral("Close"), QStringLiteral("Rename")}));
  // Close acts on the clicked tab, index 1, so only "one" remains.
  Pager().CloseAction()->trigger();
  EXPECT_EQ(Captions(), std::vector<std::string>{"one"});
}

TEST(LogViewerTest, ShowsTheDebugLogExactlyAsPlainText) {
  TDebugHelper::Init();
  TDebugHelper::Clear();
  // Markup, an ampersand and quotes, so any escaping or rich-text reading would change what is
  // shown.
  TLog::GetDefaultLogger().Error("<b>x</b> & \"q\"");
  QWidget owner;
  QTabWidget pages(&owner);
  TConvertFormManager manager(owner, pages);
  std::string shown;
  WhenModal([&shown](QWidget& modal) {
    auto& viewer = dynamic_cast<TLogViewerForm&>(modal);
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("Log"));
    EXPECT_TRUE(viewer.Controls().memLog->IsReadOnly());
    shown = viewer.Controls().memLog->Bytes();
    viewer.close();
  });
  manager.ShowLogViewer();
  // Bytes is the editor's raw content. Equality with GetText means the whole debug log is shown
  // byte for byte.
  EXPECT_EQ(shown, TDebugHelper::GetText());
  EXPECT_NE(shown.find("<b>x</b> & \"q\""), std::string::npos);
  TDebugHelper::Done();
}

/// What PreviewTextFile put into a text viewer.
struct Preview {
  std::string caption;
  std::string text;
};

// Fills a text viewer through PreviewTextFile's callback, then reads back the window title and the
// raw text it shows.
Preview PreviewInViewer(const std::string& file, int maximumLines) {
  TTextViewerForm viewer;
  PreviewTextFile(file, maximumLines, [&viewer](const std::string& caption, const std::string& text) {
    viewer.SetCaption(caption);
    viewer.SetText(text);
  });
  return {viewer.windowTitle().toStdString(), viewer.Controls().memLog->Bytes()};
}

std::string Lines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + "\r\n";
  return text;
}

// Binary mode keeps the bytes exactly as built, with no newline translation.
void WriteFile(const std::string& name, const std::string& bytes) { std::ofstream(name, std::ios::binary) << bytes; }

/// A viewer shown with its text focused, then closed by Escape or by its Close button.
template <class TViewer>
void ExpectClosedByEscapeAndByClose(const char* name) {
  SCOPED_TRACE(name);
  // Each way of closing gets a fresh viewer.
  for (const bool escape : {true, false}) {
    SCOPED_TRACE(escape ? "Escape" : "Close");
    TViewer viewer;
    viewer.show();
    viewer.activateWindow();
    // Key presses reach the editor only once the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&viewer));
    QWidget& text = viewer.Controls().memLog->Editor();
    text.setFocus();
    if (escape) {
      QTest::keyClick(&text, Qt::Key_Escape);
    } else {
      QAbstractButton* close = viewer.Controls().btnsClose->button(QDialogButtonBox::Close);
      ASSERT_NE(close, nullptr);
      // Any ampersand is removed before comparing, since a button text may carry a mnemonic
      // ampersand.
      EXPECT_EQ(close->text().remove('&').toStdString(), "Close");
      QTest::mouseClick(close, Qt::LeftButton);
    }
    EXPECT_FALSE(viewer.isVisible());
    // Both Escape and Close leave the dialog with the Rejected result.
    EXPECT_EQ(viewer.result(), QDialog::Rejected);
  }
}

TEST(Viewers, EscapeAndTheCloseButtonCloseTheLogAndTextViewers) {
  ExpectClosedByEscapeAndByClose<TLogViewerForm>("log viewer");
  ExpectClosedByEscapeAndByClose<TTextViewerForm>("text viewer");
}

TEST(TextViewerTest, ALimitedPreviewShowsTheFirstLinesAndAnEllipsis) {
  testsupport::TempDir dir;
  const std::string file = dir.File("long.sql");
  WriteFile(file, Lines(1500));
  const Preview preview = PreviewInViewer(file, 1000);
  EXPECT_EQ(preview.caption, "The first 1000 lines of " + file);
  // 1500 lines capped at 1000: the caption gives the count, and the text ends with a blank line
  // and "...".
  EXPECT_EQ(preview.text, Lines(1000) + "\r\n\r\n...\r\n");
}

TEST(TextViewerTest, AFileWithinTheLimitIsShownWholeUnderItsName) {
  testsupport::TempDir dir;
  const std::string file = dir.File("short.sql");
  WriteFile(file, Lines(1000));
  const Preview preview = PreviewInViewer(file, 1000);
  // A file of exactly the limit is shown whole, under its plain path, with no ellipsis.
  EXPECT_EQ(preview.caption, file);
  EXPECT_EQ(preview.text, Lines(1000));
}

TEST(TextViewerTest, AHugeLineOpensCappedAtACharacterBoundary) {
  testsupport::TempDir dir;
  const std::string file = dir.File("blob.sql");
  std::string euros;
  // Stops at the first multiple of 3 at or above 20 << 20 = 20971520, giving 6990507 three-byte
  // sequences (20971521 bytes). The first line alone is then longer than the preview's byte limit.
  for (std::size_t size = 0; size < (20u << 20); size += 3) euros += "\xE2\x82\xAC";
  WriteFile(file, euros + "\nsecond\nthird\n");
  const Preview preview = PreviewInViewer(file, 2);
  const std::string tail = "\r\n\r\n...\r\n";
  ASSERT_GT(preview.text.size(), tail.size());
  EXPECT_EQ(preview.text.substr(preview.text.size() - tail.size()), tail);
  const std::string body = preview.text.substr(0, preview.text.size() - tail.size());
  // 16 MiB is not a multiple of the 3 bytes of a euro sign: the cut falls back to a whole one.
  EXPECT_EQ(body.size(), kPreviewByteLimit - kPreviewByteLimit % 3);
  // The shown body must be a prefix of the first line.
  EXPECT_EQ(body, euros.substr(0, body.size()));
}

TEST(TextViewerTest, ShowTextRunsModallyReadOnlyUnderItsCaption) {
  std::string shown;
  WhenModal([&shown](QWidget& modal) {
    auto& viewer = dynamic_cast<TTextViewerForm&>(modal);
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("<b>a&b</b>"));
    EXPECT_TRUE(viewer.Controls().memLog->IsReadOnly());
    shown = viewer.Controls().memLog->Bytes();
    viewer.close();
  });
  // The length argument keeps the embedded NUL, so all 6 bytes must come back, not just "a".
  ShowInTextViewer("<b>a&b</b>", std::string("a\0b\r\nc", 6));
  EXPECT_EQ(shown, std::string("a\0b\r\nc", 6));
}

} // namespace
} // namespace uitest
