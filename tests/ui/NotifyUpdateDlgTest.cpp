#include "ModalDialog.h"

#include "base/AppConfigUtils.h"
#include "base/web/UpdateChecker.h"
#include "support/FakeClock.h"
#include "support/LocalHttpsServer.h"
#include "support/PublishedTestClock.h"
#include "support/ScriptedPrompter.h"
#include "ui/dialogs/NotifyUpdateDlg.h"
#include "ui/forms/WebAddress.h"

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Files.h"

#include <QCheckBox>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace {

const std::string kCheckPath = "/lithomere/versioncheck.php";

/// What the update dialog showed.
struct TShown {
  std::string Caption, Header, Notify, Link;
  bool LinkVisible = false;
};

class NotifyUpdateDlgTest : public ::testing::Test {
protected:
  NotifyUpdateDlgTest() {
    TUpdateChecker::Instance().Getter = nullptr;
    WriteAppSetting("HelpUrl", "https://help.example.org/lithomere/");
  }

  void Configure(const std::string& reply, int status = 200) {
    server.SetRoute(kCheckPath, {status, reply, {}, -1});
    WriteAppSetting("UpdateCheckUrl", server.Url(kCheckPath));
  }

  /// Runs check (which may show the dialog) and records the dialog it showed, if any.
  std::optional<TShown> Run(void (*check)(QWidget*), const std::string& screenshot = {}) {
    std::optional<TShown> shown;
    uitest::OnModalDialog onDialog([&](QDialog& dialog) {
      const auto text = [&dialog](const char* name) { return dialog.findChild<QLabel*>(name)->text().toStdString(); };
      shown = TShown{dialog.windowTitle().toStdString(), text("lblHeader"), text("lblNotify"), text("lblLink"),
                     dialog.findChild<QLabel*>("lblLink")->isVisible()};
      if (!screenshot.empty()) uitest::SaveScreenshot(dialog, screenshot);
    });
    check(nullptr);
    return shown;
  }

  testsupport::FakeClock clock{rtl::EncodeDateTime({2024, 3, 10}, {15, 0, 0, 0})};
  testsupport::PublishedTestClock published{clock};
  testsupport::TestCertificateAuthority ca;
  testsupport::LocalHttpsServer server{ca};
  net::ScopedTrustedCaFile trust{ca.CaFile()};
  testsupport::ScriptedPrompter prompter;
};

TEST_F(NotifyUpdateDlgTest, ManualCheckShowsAnUpdateWithTheDownloadPage) {
  Configure("4.3");
  const auto shown = Run(&TNotifyUpdateDlg::ManualCheck, "update-available.png");
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->Caption, "Check Update");
  EXPECT_EQ(shown->Header, "Updates are available for Lithomere, version 4.3");
  EXPECT_EQ(shown->Notify, "Please download and install latest version from ");
  EXPECT_EQ(shown->Link, "https://help.example.org/lithomere/");
  EXPECT_TRUE(shown->LinkVisible);
}

TEST_F(NotifyUpdateDlgTest, ManualCheckShowsTheLatestVersionWithTheNewsPage) {
  Configure("4.2.2.220321");
  const auto shown = Run(&TNotifyUpdateDlg::ManualCheck, "update-latest.png");
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->Header, "This is the latest version (4.2) of Lithomere");
  EXPECT_EQ(shown->Notify, "You can see update news on this page: ");
  EXPECT_EQ(shown->Link, server.Url("/lithomere/update_news.php?product=Lithomere"));
}

TEST_F(NotifyUpdateDlgTest, FailedManualCheckSaysSoAndMakesNoLatestClaim) {
  Configure("oops", 500);
  const auto shown = Run(&TNotifyUpdateDlg::ManualCheck, "update-failed.png");
  ASSERT_TRUE(shown);
  EXPECT_TRUE(shown->Header.starts_with("Update check failed: ")) << shown->Header;
  EXPECT_NE(shown->Header.find("status 500"), std::string::npos) << shown->Header;
  EXPECT_EQ(shown->Header.find("latest"), std::string::npos);
  EXPECT_EQ(ReadAppSetting("CheckUpdateDate"), "20240310");
}

TEST_F(NotifyUpdateDlgTest, AutomaticCheckShowsOnlyAnUpdate) {
  Configure("4.3");
  WriteAppSetting("NotNotifyUpdate", "0");
  WriteAppSetting("CheckUpdateDate", "20240101");
  const auto update = Run(&TNotifyUpdateDlg::AutoCheck);
  ASSERT_TRUE(update);
  EXPECT_EQ(update->Caption, "Upgrade Notify");

  for (const int status : {200, 404}) {
    Configure("4.2", status);
    WriteAppSetting("CheckUpdateDate", "20240101");
    EXPECT_FALSE(Run(&TNotifyUpdateDlg::AutoCheck)) << status;
    EXPECT_EQ(ReadAppSetting("CheckUpdateDate"), "20240310");
  }
  EXPECT_TRUE(prompter.Shown.empty());
}

TEST_F(NotifyUpdateDlgTest, WithoutAnAddressNothingIsSentShownOrWritten) {
  WriteAppSetting("UpdateCheckUrl", "");
  const std::string before = rtl::ReadFileBytes(GetConfFileName());
  int calls = 0;
  TUpdateChecker::Instance().Getter = [&calls](const std::string&) {
    ++calls;
    return std::string("9");
  };
  EXPECT_FALSE(Run(&TNotifyUpdateDlg::AutoCheck));
  EXPECT_FALSE(Run(&TNotifyUpdateDlg::ManualCheck));
  TUpdateChecker::Instance().Getter = nullptr;
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(rtl::ReadFileBytes(GetConfFileName()), before);
  EXPECT_EQ(server.Connections(), 0);
}

TEST_F(NotifyUpdateDlgTest, DoNotRemindMeAgainWritesTheSettingAndTheLinkOpens) {
  Configure("4.3");
  std::vector<std::string> opened;
  TScopedUrlOpener opener([&opened](const std::string& address) { opened.push_back(address); });
  uitest::OnModalDialog onDialog([](QDialog& dialog) {
    auto* check = dialog.findChild<QCheckBox*>("chkNotShow");
    EXPECT_EQ(check->text(), "Do not remind me again");
    EXPECT_FALSE(check->isChecked());
    QTest::mouseClick(check, Qt::LeftButton);
    EXPECT_EQ(ReadAppSetting("NotNotifyUpdate"), "-1");
    QTest::mouseClick(check, Qt::LeftButton);
    EXPECT_EQ(ReadAppSetting("NotNotifyUpdate"), "0");
    QTest::mouseClick(check, Qt::LeftButton);
    QTest::mouseClick(dialog.findChild<QLabel*>("lblLink"), Qt::LeftButton);
    QTest::mouseClick(dialog.findChild<QWidget*>("btnClose"), Qt::LeftButton);
  });
  TNotifyUpdateDlg::ManualCheck(nullptr);
  EXPECT_TRUE(onDialog.Seen());
  EXPECT_EQ(ReadAppSetting("NotNotifyUpdate"), "-1");
  EXPECT_EQ(opened, std::vector<std::string>{"https://help.example.org/lithomere/"});
}

} // namespace
