/*
 * Checks the start-task dialog and the about box. The start dialog sorts saved task files into
 * menus by extension; each link or picture closes it with a task code that GetTaskCode returns,
 * while Close leaves that code empty, and its check box writes the launch setting. The about box
 * shows name, platform and version, and shows its home-page link only when a help address is set,
 * opening it through a replaceable URL opener.
 */
#include "ModalDialog.h"

#include "base/AppConfigUtils.h"
#include "base/mru/MRUListFileStore.h"
#include "convert/session/SessionManager.h"
#include "support/ScriptedPrompter.h"
#include "ui/dialogs/AboutBoxDialog.h"
#include "ui/dialogs/StartTaskDlg.h"
#include "ui/forms/LinkLabel.h"
#include "ui/forms/WebAddress.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

// Texts of a menu's actions in menu order, so the doubling of & can be compared as stored.
std::vector<std::string> MenuTexts(const QMenu& menu) {
  std::vector<std::string> texts;
  for (const QAction* action : menu.actions()) texts.push_back(action->text().toStdString());
  return texts;
}

/// The saved-tasks list as the session manager writes it, oldest name first.
std::unique_ptr<TSessionManager> SaveTasks(const std::vector<std::string>& names) {
  auto manager = std::make_unique<TSessionManager>();
  for (const std::string& name : names) manager->SavedTasks->Add(name);
  return manager;
}

// Files go by extension: .uld to Table, .ulq to Query, .uls to Similar and .ula to All. Each menu
// lists newest first and doubles each & so it shows literally (&& becomes &&&&), while | stays;
// the chosen task's code keeps the raw path.
TEST(StartTaskDlg, RecentFilesFillTheirKindsMenuNewestFirstShownLiterally) {
  const auto manager =
      SaveTasks({"/s/old & gold.uld", "/s/q|r.ulq", "/s/my file.uls", "/s/\xF0\x9F\x98\x80 &&.ula", "/s/a&b.uld"});
  TStartTaskDlg dialog(*manager->SavedTasks);

  EXPECT_EQ(dialog.windowTitle(), "Start a task - Lithomere");
  EXPECT_EQ(MenuTexts(dialog.SessionMenu("Table")), (std::vector<std::string>{"/s/a&&b.uld", "/s/old && gold.uld"}));
  EXPECT_EQ(MenuTexts(dialog.SessionMenu("Query")), std::vector<std::string>{"/s/q|r.ulq"});
  EXPECT_EQ(MenuTexts(dialog.SessionMenu("Similar")), std::vector<std::string>{"/s/my file.uls"});
  EXPECT_EQ(MenuTexts(dialog.SessionMenu("All")), std::vector<std::string>{"/s/\xF0\x9F\x98\x80 &&&&.ula"});

  dialog.SessionMenu("All").actions().front()->trigger();
  EXPECT_EQ(dialog.GetTaskCode(), "SessionAll|/s/\xF0\x9F\x98\x80 &&.ula");
  // Choosing an entry accepts the dialog.
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// Extensions count only in lower case, and other extensions go to no menu.
TEST(StartTaskDlg, OtherExtensionsAndCapitalsBelongToNoMenu) {
  const auto manager = SaveTasks({"/s/UP.ULD", "/s/notes.txt", "/s/query.ULQ"});
  TStartTaskDlg dialog(*manager->SavedTasks);
  for (const char* kind : {"Table", "Query", "All", "Similar"}) EXPECT_TRUE(dialog.SessionMenu(kind).isEmpty()) << kind;
}

// showPopup on the Query box must show the Query menu instead of a list.
TEST(StartTaskDlg, DropDownOpensTheMenuInsteadOfTheList) {
  const auto manager = SaveTasks({"/s/a.ulq"});
  TStartTaskDlg dialog(*manager->SavedTasks);
  dialog.show();
  auto* box = dialog.findChild<QComboBox*>("cbbQuerySessions");
  ASSERT_NE(box, nullptr);
  box->showPopup();
  EXPECT_TRUE(dialog.SessionMenu("Query").isVisible());
  dialog.SessionMenu("Query").hide();
}

// Each label pairs with a picture of the same name after lbl or pic; both give the same code and
// close the dialog.
TEST(StartTaskDlg, EveryLinkAndPictureGivesItsCodeAndCloseGivesNone) {
  const std::pair<const char*, const char*> links[] = {
      {"lblWizardTable", "ImportTable"},   {"lblWizardQuery", "ImportQuery"},
      {"lblWizardAllTables", "ImportAll"}, {"lblWizardSimilar", "ImportSimilar"},
      {"lblSessionTable", "SessionTable"}, {"lblSessionQuery", "SessionQuery"},
      {"lblSessionAll", "SessionAll"},     {"lblSessionSimilar", "SessionSimilar"},
  };
  const TSessionManager manager;
  for (const auto& [name, code] : links) {
    SCOPED_TRACE(name);
    for (const std::string prefix : {"lbl", "pic"}) {
      TStartTaskDlg dialog(*manager.SavedTasks);
      dialog.show();
      // substr(3) drops lbl, so lblWizardQuery becomes picWizardQuery for the pic pass.
      auto* control = dialog.findChild<QWidget*>(QString::fromStdString(prefix + std::string(name).substr(3)));
      ASSERT_NE(control, nullptr) << prefix;
      QTest::mouseClick(control, Qt::LeftButton);
      EXPECT_EQ(dialog.GetTaskCode(), code);
      EXPECT_FALSE(dialog.isVisible());
    }
  }
  TStartTaskDlg dialog(*manager.SavedTasks);
  dialog.show();
  uitest::SaveScreenshot(dialog, "start-task.png");
  // Close ends the dialog with an empty code.
  QTest::mouseClick(dialog.findChild<QWidget*>("btnClose"), Qt::LeftButton);
  EXPECT_EQ(dialog.GetTaskCode(), "");
  EXPECT_FALSE(dialog.isVisible());
}

// Only a stored 0 checks the box; empty, unparsable and -1 leave it clear. The last case leaves 0
// stored, so the new dialog starts checked: the first click clears it and writes -1, the second
// checks it and writes 0.
TEST(StartTaskDlg, DoNotShowOnStartWritesTheNegatedSetting) {
  const TSessionManager manager;
  struct Case {
    const char* Stored;
    bool Checked;
  };
  for (const Case& c : {Case{"", false}, Case{"garbage", false}, Case{"-1", false}, Case{"0", true}}) {
    WriteAppSetting("ShowTaskListOnLaunch", c.Stored);
    TStartTaskDlg dialog(*manager.SavedTasks);
    EXPECT_EQ(dialog.findChild<QCheckBox*>("chkNotShow")->isChecked(), c.Checked) << c.Stored;
  }
  TStartTaskDlg dialog(*manager.SavedTasks);
  dialog.show();
  auto* check = dialog.findChild<QCheckBox*>("chkNotShow");
  QTest::mouseClick(check, Qt::LeftButton);
  EXPECT_EQ(ReadAppSetting("ShowTaskListOnLaunch"), "-1");
  QTest::mouseClick(check, Qt::LeftButton);
  EXPECT_EQ(ReadAppSetting("ShowTaskListOnLaunch"), "0");
}

TEST(StartTaskDlg, UnwritableSettingsShowAnErrorAndTheDialogStaysUsable) {
  const TSessionManager manager;
  // A directory in the config file's place makes the setting unwritable.
  std::filesystem::create_directories(GetConfFileName());
  testsupport::ScriptedPrompter prompter;
  TStartTaskDlg dialog(*manager.SavedTasks);
  dialog.show();
  QTest::mouseClick(dialog.findChild<QCheckBox*>("chkNotShow"), Qt::LeftButton);
  ASSERT_EQ(prompter.Messages.size(), 1u);
  EXPECT_EQ(prompter.Messages[0].first, TMessageKind::Error);
  // After the error the links still give their codes.
  QTest::mouseClick(dialog.findChild<QWidget*>("lblWizardQuery"), Qt::LeftButton);
  EXPECT_EQ(dialog.GetTaskCode(), "ImportQuery");
}

// With no help address set, both HyperLink and HyperType stay hidden.
TEST(AboutBoxDialog, ShowsNamePlatformVersionAndHidesTheHomePageWithoutAddress) {
  TAboutBoxDialog dialog;
  dialog.show();
  EXPECT_EQ(dialog.findChild<QLabel*>("ProductName")->text(), "Lithomere (Linux64)");
  EXPECT_EQ(dialog.findChild<QLabel*>("VersionLabel")->text(), "Version 4.2 (Release 2 Build 220321)");
  EXPECT_FALSE(dialog.findChild<QLabel*>("HyperLink")->isVisible());
  EXPECT_FALSE(dialog.findChild<QLabel*>("HyperType")->isVisible());
}

TEST(AboutBoxDialog, HomePageLinkOpensExactlyTheHelpAddress) {
  WriteAppSetting("HelpUrl", "https://help.example.org/lithomere/");
  std::vector<std::string> opened;
  // Records each address the dialog would open, for the lifetime of opener.
  TScopedUrlOpener opener([&opened](const std::string& address) { opened.push_back(address); });
  TAboutBoxDialog dialog;
  dialog.show();
  uitest::SaveScreenshot(dialog, "about.png");
  auto* link = dialog.findChild<QLabel*>("HyperLink");
  ASSERT_TRUE(link->isVisible());
  QTest::mouseClick(link, Qt::LeftButton);
  // Exactly one open, with the setting's address unchanged.
  EXPECT_EQ(opened, std::vector<std::string>{"https://help.example.org/lithomere/"});
}

} // namespace
