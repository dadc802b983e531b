/*
 * Checks the start-task dialog of the dialog factory. On launch it comes at most once per factory
 * and is skipped only when the stored setting is "0". Asked directly, it returns the code of the
 * wizard clicked, or an empty code when nothing is chosen.
 */
#include "app/DialogFactory.h"
#include "app/Lithomere.h"
#include "base/AppConfigUtils.h"

#include "../ui/ModalDialog.h"

#include <QTest>

#include <gtest/gtest.h>

namespace apptest {
namespace {

/// Clicks the start-task dialog's "Import From Table".
void ChooseTableWizard(QDialog& dialog) {
  QTest::mouseClick(dialog.findChild<QWidget*>("lblWizardTable"), Qt::LeftButton);
}

TEST(DialogFactory, StartTaskComesOnLaunchOnceAndOnlyWhenTheSettingAllowsIt) {
  TLithomere::Instance();
  struct Case {
    const char* Stored;
    bool Shown;
  };
  // A missing setting, "-1" and an unreadable value all show the dialog, while only "0" suppresses
  // it; the missing case writes nothing, so it must stay first.
  for (const Case& c : {Case{nullptr, true}, Case{"-1", true}, Case{"garbage", true}, Case{"0", false}}) {
    SCOPED_TRACE(c.Stored ? c.Stored : "missing");
    if (c.Stored) WriteAppSetting("ShowTaskListOnLaunch", c.Stored);
    TDialogFactory factory;
    {
      uitest::OnModalDialog launch(ChooseTableWizard);
      EXPECT_EQ(factory.ShowStartTaskOnLaunch(), c.Shown ? "ImportTable" : "");
      EXPECT_EQ(launch.Seen(), c.Shown);
    }
    uitest::OnModalDialog again(ChooseTableWizard);
    EXPECT_EQ(factory.ShowStartTaskOnLaunch(), "");
    EXPECT_FALSE(again.Seen());
  }
}

TEST(DialogFactory, StartTaskGivesTheChosenCodeAndNoneWhenClosed) {
  TLithomere::Instance();
  TDialogFactory factory;
  {
    uitest::OnModalDialog choose(ChooseTableWizard);
    EXPECT_EQ(factory.ShowStartTask(), "ImportTable");
  }
  // The handler chooses nothing, so the result must be empty.
  uitest::OnModalDialog close([](QDialog&) {});
  EXPECT_EQ(factory.ShowStartTask(), "");
  EXPECT_TRUE(close.Seen());
}

} // namespace
} // namespace apptest
