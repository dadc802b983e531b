#pragma once

#include "base/log/Clock.h"
#include "base/web/WebUtils.h"

#include <functional>
#include <string>

/// Asks the maker's web server ("UpdateCheckUrl" of the settings) for the latest version. One
/// instance per process keeps the result of its last check. Without "UpdateCheckUrl" nothing is
/// ever sent and no setting is read or written.
class TUpdateChecker {
public:
  /// Fetches the text at an address; raises on any failure.
  using TTextGetter = std::function<std::string(const std::string& url)>;

  static TUpdateChecker& Instance();
  static bool IsConfigured();
  /// The update-news page beside the version check; empty when not configured.
  static std::string GetUpdateNewsUrl();

  /// Checks when configured and due by clock's date. Never raises: failures go to the "Global" log.
  void AutoCheck(TClock& clock);
  /// Reads (and on a first run writes) the settings; due when the last check is more than a day
  /// before clock's time. Raises when a setting cannot be written.
  bool IsCheckDue(TClock& clock);
  /// Asks the server whatever the settings say, then writes today's date as the last check.
  /// A failure is kept as GetFailure and counts as no update; a date that cannot be written is
  /// logged. Does nothing when not configured. Today is clock's date.
  void Check(TClock& clock);

  bool GetUpdateAvailable() const { return FUpdateAvailable; }
  bool GetFirstRun() const { return FFirstRun; }
  const std::string& GetCurrentVersion() const { return FCurrentVersion; }
  const std::string& GetLatestVersion() const { return FLatestVersion; }
  /// Why the last check failed; empty when it got an answer.
  const std::string& GetFailure() const { return FFailure; }

  /// Limits of the request; tests lower them.
  TWebLimits Limits;
  /// Replaces the HTTP request, for tests that must see that nothing is asked; empty for HttpGetText.
  TTextGetter Getter;

private:
  TUpdateChecker() = default;
  std::string Fetch(const std::string& url) const;
  void WriteCheckDate(TClock& clock);

  bool FUpdateAvailable = false;
  bool FNotNotify = false;
  bool FFirstRun = false;
  std::string FCurrentVersion;
  std::string FLatestVersion;
  std::string FFailure;
};
