/*
 * Downloads a URL into a file while reporting percent progress to a monitor and letting window
 * messages through. Download first asks HEAD for the length, then streams the GET into a pending
 * file, committed only on status 200 when not stopped. Stop sets Stopped and stops the client;
 * once stopped, an HTTP error from the transfer is swallowed and the status reads "Download
 * Stopped.".
 */
#include "convert/FileDownloader.h"

#include "base/Clock.h"
#include "base/ProcessMessages.h"
#include "convert/ProgressMonitor.h"
#include "platform/net/HttpClient.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Files.h"

#include <algorithm>

namespace {

constexpr long kStatusOk = 200;
constexpr int kFullPercent = 100;
/// Pending window messages are let through at most this often while a download runs.
constexpr std::int64_t kRefreshMilliseconds = 1000;

void RequireOk(const net::HttpResponse& response, const std::string& url) {
  if (response.Status != kStatusOk)
    throw net::EHttpError(url + ": HTTP status " + std::to_string(response.Status) + " for " + response.Url);
}

} // namespace

TFileDownloader::TFileDownloader() : WebClient(std::make_unique<net::HttpClient>()) {}

TFileDownloader::~TFileDownloader() = default;

void TFileDownloader::Stop() {
  Stopped = true;
  WebClient->Stop();
}

void TFileDownloader::ReadContentLength(const std::string& url) {
  const net::HttpResponse head = WebClient->Head(url);
  RequireOk(head, url);
  ContentLength = 0;
  for (const std::string& line : head.HeaderLines) {
    if (rtl::UpperCase(line).find("CONTENT-LENGTH:") == std::string::npos) continue;
    // The text after the first colon is trimmed and parsed; text that is not a number gives 0, as
    // does a missing header, and a length of 0 makes every percent 0.
    ContentLength = rtl::StrToInt64Def(rtl::Trim(line.substr(line.find(':') + 1)), 0);
    break;
  }
}

int TFileDownloader::PercentOf(std::int64_t done) const {
  if (ContentLength <= 0) return 0;
  // Capped at 100 in case more bytes arrive than announced; e.g. 512 of 2048 bytes gives
  // 512*100/2048 = 25.
  return static_cast<int>(std::min<std::int64_t>(done * kFullPercent / ContentLength, kFullPercent));
}

void TFileDownloader::Download(const std::string& url, const std::string& fileName) {
  if (!Monitor) throw rtl::Exception("TFileDownloader.Download: no progress monitor");
  Stopped = false;
  Monitor->Reset();
  try {
    ReadContentLength(url);
    // Each piece is written here as it arrives; Commit is called only when the status is 200 and
    // no stop came.
    rtl::PendingFile file(fileName);
    Monitor->SetTotal(kFullPercent);
    Monitor->StartClock();
    LastRefresh = GetTickCount64();
    std::int64_t written = 0;
    const net::HttpResponse response = WebClient->Get(url, [&](std::string_view piece) {
      file.Write(piece);
      written += static_cast<std::int64_t>(piece.size());
      Monitor->Progress(PercentOf(written));
      // Pending window messages run at most about once a second during a long transfer, not on
      // every piece.
      if (GetTickCount64() - LastRefresh > kRefreshMilliseconds) {
        ProcessMessages();
        LastRefresh = GetTickCount64();
      }
    });
    RequireOk(response, url);
    if (!Stopped) file.Commit();
  } catch (const net::EHttpError&) {
    // Other exception types pass through whether stopped or not.
    if (!Stopped) throw;
  }
  if (Stopped) {
    Monitor->SetStatusText("Download Stopped.");
    return;
  }
  Monitor->Complete(kFullPercent);
  Monitor->SetStatusText("Download Complete.");
}
