/*
 * Asks a configured URL for the product's newest version, at most once a day when run
 * automatically. AutoCheck asks IsCheckDue, which reads the app settings and writes one on the
 * first run. Check then sends product, OS and version as query parameters, compares the trimmed
 * reply with the running version and stores the check day. The reply comes from Getter when it is
 * set, otherwise from an HTTP GET with Limits. Errors derived from std::exception end up in
 * FFailure or the log, not thrown out of AutoCheck.
 */
#include "base/web/UpdateChecker.h"

#include "base/AppConfigUtils.h"
#include "base/AppVersion.h"
#include "base/VersionNumber.h"
#include "base/log/Log.h"
#include "base/log/LogUtils.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/DateTime.h"

#include <cmath>
#include <exception>
#include <optional>

namespace {

constexpr std::string_view kNotNotifyUpdate = "NotNotifyUpdate";
constexpr std::string_view kCheckUpdateDate = "CheckUpdateDate";
constexpr std::string_view kNewsPage = "update_news.php?product=";

std::string CheckUrl() { return rtl::Trim(ReadAppSetting("UpdateCheckUrl")); }

bool AllDigits(std::string_view text) { return text.find_first_not_of("0123456789") == std::string_view::npos; }

/// The day a "yyyymmdd" text names, or nothing when it names no real day.
std::optional<rtl::TDateTime> DayOf(std::string_view text) {
  if (text.size() != 8 || !AllDigits(text)) return std::nullopt;
  const auto number = [&text](std::size_t start, std::size_t length) {
    // The text is already known to be eight digits, so stoi only ever sees digits.
    return std::stoi(std::string(text.substr(start, length)));
  };
  rtl::TDateTime day = 0;
  // TryEncodeDate rejects days that do not exist, such as month 13.
  if (!rtl::TryEncodeDate(number(0, 4), number(4, 2), number(6, 2), day)) return std::nullopt;
  return day;
}

} // namespace

TUpdateChecker& TUpdateChecker::Instance() {
  static TUpdateChecker checker;
  return checker;
}

bool TUpdateChecker::IsConfigured() { return !CheckUrl().empty(); }

std::string TUpdateChecker::GetUpdateNewsUrl() {
  const std::string url = CheckUrl();
  if (url.empty()) return {};
  // The URL's file name is replaced by kNewsPage and the encoded product name, so the news page
  // lies in the check script's folder.
  return url.substr(0, url.size() - ExtractUrlFileName(url).size()) + std::string(kNewsPage) + UrlEncode(kProductName);
}

void TUpdateChecker::AutoCheck(TClock& clock) {
  if (!IsConfigured()) return;
  try {
    if (!IsCheckDue(clock)) return;
    Check(clock);
    if (!FFailure.empty()) TLog::GetDefaultLogger().Info("TUpdateChecker.AutoCheck " + FFailure);
  } catch (const std::exception& error) {
    TLog::GetDefaultLogger().Info(std::string("TUpdateChecker.AutoCheck ") + error.what());
  }
}

bool TUpdateChecker::IsCheckDue(TClock& clock) {
  const std::string notNotify = ReadAppSetting(kNotNotifyUpdate);
  // An unset NotNotifyUpdate marks the first run. Writing "False" makes later runs ordinary ones,
  // and a first run always checks.
  FFirstRun = notNotify.empty();
  FNotNotify = FFirstRun ? false : rtl::StrToBoolDef(notNotify, false);
  if (FFirstRun) {
    WriteAppSetting(kNotNotifyUpdate, "False");
    return true;
  }
  if (FNotNotify) return false;
  const std::string lastCheck = ReadAppSetting(kCheckUpdateDate);
  // After the first run, no check is due while no check date is stored.
  if (lastCheck.empty()) return false;
  const rtl::TDateTime now = clock.Now();
  const std::optional<rtl::TDateTime> day = DayOf(lastCheck);
  // A date that names no day, or one still to come, would otherwise stop checks for good.
  if (!day || *day > std::floor(now)) return true;
  // More than a day must have passed: a check stored as the 10th is due again once the clock
  // passes the start of the 11th.
  return now - *day > 1.0;
}

void TUpdateChecker::Check(TClock& clock) {
  const std::string url = CheckUrl();
  if (url.empty()) return;
  FCurrentVersion = GetAppVersion();
  // Reset before fetching, so a failed check reports no update and the current version as the
  // latest.
  FLatestVersion = FCurrentVersion;
  FUpdateAvailable = false;
  FFailure.clear();
  try {
    const std::string reply =
        rtl::Trim(Fetch(url + "?product=" + UrlEncode(kProductName) + "&os=" + UrlEncode(GetOSName()) +
                        "&version=" + UrlEncode(GetFullAppVersion())));
    if (!IsVersionNumber(reply)) {
      FFailure = "no version in the reply";
    } else {
      FLatestVersion = reply;
      // The reply is compared with GetFullAppVersion, while FCurrentVersion holds GetAppVersion.
      FUpdateAvailable = CompareVersionNumbers(reply, GetFullAppVersion()) > 0;
    }
  } catch (const std::exception& error) {
    FFailure = error.what();
  }
  // The date is written even after a failure, so automatic checks ask a failing server at most
  // once a day.
  WriteCheckDate(clock);
}

std::string TUpdateChecker::Fetch(const std::string& url) const {
  return Getter ? Getter(url) : HttpGetText(url, Limits);
}

void TUpdateChecker::WriteCheckDate(TClock& clock) {
  try {
    WriteAppSetting(kCheckUpdateDate, rtl::FormatDateTime("yyyymmdd", clock.Now()));
  } catch (const std::exception& error) {
    TLog::GetDefaultLogger().Info(std::string("TUpdateChecker.Check ") + error.what());
  }
}
