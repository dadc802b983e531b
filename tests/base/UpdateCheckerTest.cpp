/*
 * Tests the update checker singleton against a local HTTPS server whose certificate authority the
 * test trusts, with a fake clock fixing the current time. Each test writes the address and dates
 * into the app settings, sets the server's answer on one route, and then calls Check, AutoCheck or
 * IsCheckDue. It then reads the checker's getters, the requests the server recorded and the stored
 * settings. Because the checker is one shared instance, the fixture clears its injected getter and
 * limits both before and after every test.
 */
#include "base/web/UpdateChecker.h"

#include "base/AppConfigUtils.h"
#include "base/log/DebugHelper.h"

#include "support/ConfigHome.h"
#include "support/FakeClock.h"
#include "support/LocalHttpServer.h"
#include "support/LocalHttpsServer.h"

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Files.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>

namespace {

// Every reply route is registered under this path, and the configured address points to it.
const std::string kCheckPath = "/lithomere/versioncheck.php";

/// The checker against a server of the test's own, with a certificate it trusts.
class UpdateCheckerTest : public ::testing::Test {
protected:
  // Clearing here and again in the destructor keeps one test's replacement getter or timeout from
  // reaching the next, since the instance outlives each fixture.
  UpdateCheckerTest() {
    Checker().Getter = nullptr;
    Checker().Limits = {};
  }
  ~UpdateCheckerTest() override {
    Checker().Getter = nullptr;
    Checker().Limits = {};
  }

  static TUpdateChecker& Checker() { return TUpdateChecker::Instance(); }

  void Configure(const std::string& url) { WriteAppSetting("UpdateCheckUrl", url); }
  // Replaces the single route at the check path, so each call decides what the next Check
  // receives.
  void Reply(const std::string& body, int status = 200) { server.SetRoute(kCheckPath, {status, body, {}, -1}); }

  testsupport::ConfigHome home;
  testsupport::FakeClock clock{rtl::EncodeDateTime({2024, 3, 10}, {15, 0, 0, 0})};
  testsupport::TestCertificateAuthority ca;
  testsupport::LocalHttpsServer server{ca};
  // Members are built in declaration order, so the authority exists before the server and the
  // trust setting that both use it.
  net::ScopedTrustedCaFile trust{ca.CaFile()};
};

TEST_F(UpdateCheckerTest, RequestCarriesProductOsVersionAndUserAgent) {
  Configure(server.Url(kCheckPath));
  Reply("4.2");
  Checker().Check(clock);

  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].RequestLine,
            "GET " + kCheckPath + "?product=Lithomere&os=Linux64&version=4.2.2.220321 HTTP/1.1");
  EXPECT_EQ(requests[0].Header("User-Agent"), "Lithomere/4.2.2.220321");
  // A successful check stores the fake clock's day as eight digits: year, month and day.
  EXPECT_EQ(ReadAppSetting("CheckUpdateDate"), "20240310");
}

TEST_F(UpdateCheckerTest, RepliesCountAsUpdateOnlyWhenAboveOwnVersionInAnyLocale) {
  struct Case {
    std::string Reply;
    bool Update;
    bool Answered;
  };
  // Versions compare group by group as numbers, so "4.10" is above "4.2" and leading zeros do not
  // count. Digit groups too long for any integer still compare correctly. Surrounding spaces and a
  // line break are trimmed. Any reply that is not digit groups joined by dots counts as no answer.
  const Case cases[] = {
      {"4.2", false, true},
      {"4.2.2.220321", false, true},
      {"4.2.2.220322", true, true},
      {"4.3", true, true},
      {"4.10", true, true},
      {"4.1", false, true},
      {"04.02.002.220321", false, true},
      {"5", true, true},
      {"", false, false},
      {"4.3beta", false, false},
      {"4.2,", false, false},
      {"<html><body>Not here</body></html>", false, false},
      {" 4.3 \r\n", true, true},
      {"4.123456789012345678901234567890", true, true},
      {"4.2.2.000000000000000000000000220321", false, true},
  };
  Configure(server.Url(kCheckPath));
  // The German locale writes decimals with a comma, so repeating every case under it shows that
  // reading the reply does not depend on the C library's locale.
  for (const char* locale : {"C", "de_DE.UTF-8"}) {
    ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr) << "the locale " << locale << " is not installed";
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(locale) + " reply '" + c.Reply + "'");
      Reply(c.Reply);
      Checker().Check(clock);
      EXPECT_EQ(Checker().GetUpdateAvailable(), c.Update);
      EXPECT_EQ(Checker().GetFailure().empty(), c.Answered) << Checker().GetFailure();
      if (!c.Answered) {
        EXPECT_EQ(Checker().GetFailure(), "no version in the reply");
      }
      // The current version is reported with two groups, although the request carries four.
      EXPECT_EQ(Checker().GetCurrentVersion(), "4.2");
    }
  }
  // Returns to the C locale so later tests in the process do not run under the German one.
  std::setlocale(LC_ALL, "C");
}

TEST_F(UpdateCheckerTest, DueRulesFollowTheSettingsAndTheClock) {
  struct Case {
    const char* Label;
    std::string NotNotify;
    std::string Date;
    rtl::TDateTime Now;
    bool Due;
  };
  const rtl::TDateTime midnight = rtl::EncodeDate(2024, 3, 10);
  // 0.625 of a day is 15 hours, the same afternoon time the fixture clock starts at.
  const rtl::TDateTime afternoon = midnight + 0.625;
  const rtl::TDateTime oneMillisecond = rtl::EncodeTime(0, 0, 0, 1);
  // A check is due unless notification is switched off by "-1", no date is stored, or the date is
  // today. A date that cannot be read, and a future date, count as due. For yesterday's date the
  // check is due only once strictly more than one full day lies between it and now: exactly
  // midnight is not enough, one millisecond later is.
  const Case cases[] = {
      {"never notify", "-1", "20200101", afternoon, false},
      {"notify, old date", "0", "20240301", afternoon, true},
      {"garbage reads as notify", "maybe", "20240301", afternoon, true},
      {"checked today", "0", "20240310", afternoon, false},
      {"date missing", "0", "", afternoon, false},
      {"date not digits", "0", "abc", afternoon, true},
      {"no such day", "0", "20240230", afternoon, true},
      {"nine digits", "0", "202403091", afternoon, true},
      {"tomorrow", "0", "20240311", afternoon, true},
      {"yesterday, exactly midnight", "0", "20240309", midnight, false},
      {"yesterday, one millisecond later", "0", "20240309", midnight + oneMillisecond, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    WriteAppSetting("NotNotifyUpdate", c.NotNotify);
    WriteAppSetting("CheckUpdateDate", c.Date);
    clock.SetNow(c.Now);
    EXPECT_EQ(Checker().IsCheckDue(clock), c.Due);
    // Asking whether a check is due never marks a first run.
    EXPECT_FALSE(Checker().GetFirstRun());
  }
}

TEST_F(UpdateCheckerTest, FirstRunWritesFalseChecksAndWritesTheDate) {
  Configure(server.Url(kCheckPath));
  Reply("4.3");
  // With no notification setting stored, AutoCheck treats the run as the first one: it stores
  // "False" for the setting, checks at once and records the date.
  Checker().AutoCheck(clock);

  EXPECT_TRUE(Checker().GetFirstRun());
  EXPECT_EQ(ReadAppSetting("NotNotifyUpdate"), "False");
  EXPECT_EQ(ReadAppSetting("CheckUpdateDate"), "20240310");
  EXPECT_TRUE(Checker().GetUpdateAvailable());
  EXPECT_EQ(Checker().GetLatestVersion(), "4.3");
}

TEST_F(UpdateCheckerTest, FailuresNameTheirReasonCountAsNoUpdateAndStillWriteTheDate) {
  testsupport::LocalHttpServer plain;
  testsupport::TestCertificateAuthority strangerCa;
  testsupport::LocalHttpsServer stranger{strangerCa};
  testsupport::LocalHttpsServer otherHost{ca, "updates.example"};
  server.SetRoute("/missing.php", {404, "gone", {}, -1});
  server.SetRoute("/broken.php", {500, "oops", {}, -1});
  // The redirect leads to plain HTTP, which the checker must refuse rather than follow; the plain
  // server later shows it never got a connection.
  server.SetRoute("/moved.php", {302, "", {"Location: " + plain.Url(kCheckPath)}, -1});
  // One byte above the 1024-byte reply limit that the expected reason names.
  server.SetRoute("/big.php", {200, std::string(1025, '4'), {}, -1});
  server.SetRoute("/silent.php", {0, "", {}, -1});
  stranger.SetRoute(kCheckPath, {200, "4.3", {}, -1});
  otherHost.SetRoute(kCheckPath, {200, "4.3", {}, -1});
  // Keeps each case, and above all the one expected to time out, to one second.
  Checker().Limits.TotalTimeoutSeconds = 1;

  struct Case {
    std::string Url;
    std::string Reason;
  };
  const Case cases[] = {
      {"https://127.0.0.1:1/versioncheck.php", "Failed to connect"},
      {server.Url("/missing.php"), "status 404"},
      {server.Url("/broken.php"), "status 500"},
      {server.Url("/moved.php"), "Only https addresses are allowed: " + plain.Url(kCheckPath)},
      {server.Url("/big.php"), "longer than 1024 bytes"},
      {server.Url("/silent.php"), "timed out"},
      {plain.Url(kCheckPath), "Only https addresses are allowed"},
      {"HTTP://127.0.0.1:" + std::to_string(plain.Port()) + kCheckPath, "Only https addresses are allowed"},
      {stranger.Url(kCheckPath), "certificate"},
      {otherHost.Url(kCheckPath), "subject name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Url);
    Configure(c.Url);
    // An old date goes in first so that the date read afterwards shows it is rewritten even when
    // the check fails.
    WriteAppSetting("CheckUpdateDate", "20000101");
    Checker().Check(clock);
    EXPECT_NE(Checker().GetFailure().find(c.Reason), std::string::npos) << Checker().GetFailure();
    EXPECT_FALSE(Checker().GetUpdateAvailable());
    EXPECT_EQ(Checker().GetLatestVersion(), "4.2");
    EXPECT_EQ(ReadAppSetting("CheckUpdateDate"), "20240310");
  }
  // Refusals happen before anything is sent: the plain server saw no connection, and the servers
  // with an untrusted or mismatched certificate received no request.
  EXPECT_EQ(plain.Connections(), 0);
  EXPECT_TRUE(stranger.Requests().empty());
  EXPECT_TRUE(otherHost.Requests().empty());
}

TEST_F(UpdateCheckerTest, FailedAutomaticCheckLeavesOneLogLineAndTheDate) {
  Configure(server.Url("/missing.php"));
  WriteAppSetting("NotNotifyUpdate", "0");
  WriteAppSetting("CheckUpdateDate", "20240101");
  TDebugHelper::Init();
  Checker().AutoCheck(clock);
  const std::string log = TDebugHelper::GetText();
  TDebugHelper::Done();

  EXPECT_NE(log.find("TUpdateChecker.AutoCheck"), std::string::npos) << log;
  // The first and last match falling at the same place means exactly one log line names AutoCheck.
  EXPECT_EQ(log.find("TUpdateChecker.AutoCheck"), log.rfind("TUpdateChecker.AutoCheck"));
  EXPECT_EQ(ReadAppSetting("CheckUpdateDate"), "20240310");
}

TEST_F(UpdateCheckerTest, WithoutAnAddressNothingIsAskedReadOrWritten) {
  int calls = 0;
  // The counting getter stands in for the network fetch, so any attempt to ask would show up as a
  // call.
  Checker().Getter = [&calls](const std::string&) {
    ++calls;
    return std::string("9");
  };
  EXPECT_FALSE(TUpdateChecker::IsConfigured());
  Checker().AutoCheck(clock);
  Checker().Check(clock);
  EXPECT_EQ(calls, 0);
  // Without an address, the settings file is never even created.
  EXPECT_FALSE(std::filesystem::exists(GetConfFileName()));
  EXPECT_EQ(TUpdateChecker::GetUpdateNewsUrl(), "");
}

TEST_F(UpdateCheckerTest, UpdateNewsPageSitsBesideTheCheck) {
  Configure("https://example.org/lithomere/versioncheck.php");
  // The news address is the check address with its last path component replaced and a product
  // parameter added.
  EXPECT_EQ(TUpdateChecker::GetUpdateNewsUrl(), "https://example.org/lithomere/update_news.php?product=Lithomere");
}

} // namespace
