/*
 * Downloads one URL into a file in two requests: a HEAD that reads the announced length, then a
 * GET streamed piece by piece into a pending file that is committed only after status 200 and no
 * Stop. The HTTP client's tick callback and each received piece drive the window. Messages are
 * pumped at most once a second and progress is reported at most every 100 ms, both timed by the
 * injected clock. Stop sets a flag and stops the client; Download clears that flag on entry, and
 * an HTTP error raised after a Stop is swallowed, so a stopped download returns false.
 */
#include "convert/files/FileDownloader.h"

#include "base/ProcessMessages.h"
#include "base/log/Log.h"
#include "convert/progress/ProgressMonitor.h"
#include "platform/net/HttpClient.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Files.h"

namespace {

constexpr long kStatusOk = 200;
/// Pending window messages are let through at most this often while a download runs.
constexpr std::int64_t kRefreshMilliseconds = 1000;
/// The bytes done are shown at most this often.
constexpr std::int64_t kShowMilliseconds = 100;

TLogger& Log() { return TLog::GetDefaultLogger(); }

void RequireOk(const net::HttpResponse& response, const std::string& url) {
  if (response.Status != kStatusOk)
    throw net::EHttpError(url + ": HTTP status " + std::to_string(response.Status) + " for " + response.Url);
}

} // namespace

TFileDownloader::TFileDownloader(TClock& clock) : Clock(clock), WebClient(std::make_unique<net::HttpClient>()) {
  // The client ticks also while the server sends nothing, so a stall never freezes the window.
  WebClient->OnTick = [this] { LetMessagesThrough(); };
}

TFileDownloader::~TFileDownloader() = default;

void TFileDownloader::Stop() {
  Stopped = true;
  WebClient->Stop();
}

void TFileDownloader::LetMessagesThrough() {
  // The test is strict, and LastRefresh starts at the download's start: with a start at tick 0,
  // messages are first let through at 1001, not at 1000.
  if (Clock.TickCount() - LastRefresh <= kRefreshMilliseconds) return;
  ProcessMessages();
  // The clock is read again after ProcessMessages, so the next wait counts from the end of the
  // pumping, not from its start.
  LastRefresh = Clock.TickCount();
}

void TFileDownloader::ReadContentLength(const std::string& url) {
  // The length is reset first, so a failing or non-200 HEAD leaves it unknown rather than holding
  // the previous download's length.
  ContentLength = 0;
  net::HttpResponse head;
  try {
    head = WebClient->Head(url);
  } catch (const net::EHttpError& error) {
    Log().Debug(std::string("TFileDownloader.Download HEAD failed: ") + error.what());
    return;
  }
  if (head.Status != kStatusOk) return;
  for (const std::string& line : head.HeaderLines) {
    // The header name is matched in any letter case. The value is the trimmed text after the first
    // colon, so "content-length: 1024 " gives 1024.
    if (rtl::UpperCase(line).find("CONTENT-LENGTH:") == std::string::npos) continue;
    ContentLength = rtl::StrToInt64Def(rtl::Trim(line.substr(line.find(':') + 1)), 0);
    break;
  }
}

bool TFileDownloader::Download(const std::string& url, const std::string& fileName) {
  if (!Monitor) throw rtl::EUsageError("TFileDownloader.Download", "no progress monitor");
  Stopped = false;
  Monitor->Reset();
  bool complete = false;
  try {
    net::CheckHttpUrl(url);
    LastRefresh = Clock.TickCount();
    ReadContentLength(url);
    // A Stop during the HEAD request ends the download before the GET starts.
    if (!Stopped) complete = Fetch(url, fileName);
  } catch (const net::EHttpError&) {
    // Once stopped, an HTTP error such as the client's abort is taken as the stop itself, and the
    // method reports false instead of raising.
    if (!Stopped) throw;
  }
  Monitor->SetStatusText(complete ? "Download Complete." : "Download Stopped.");
  return complete;
}

bool TFileDownloader::Fetch(const std::string& url, const std::string& fileName) {
  rtl::PendingFile file(fileName);
  Monitor->SetInterval(1);
  // A length of 0 from the HEAD request becomes -1 here, which is passed to the monitor when the
  // total is not known.
  Monitor->SetTotal(ContentLength > 0 ? ContentLength : -1);
  Monitor->StartClock();
  // Resetting LastShown lets the first piece be reported at once, because the clock has already
  // run past 100 ms.
  LastShown = 0;
  std::int64_t written = 0;
  const net::HttpResponse response = WebClient->Get(url, [&](std::string_view piece) {
    file.Write(piece);
    written += static_cast<std::int64_t>(piece.size());
    const std::int64_t now = Clock.TickCount();
    if (now - LastShown >= kShowMilliseconds) {
      Monitor->Progress(written);
      LastShown = now;
    }
  });
  // The status is checked only after the body is in the pending file; raising here skips Commit,
  // so the target file stays as it was.
  RequireOk(response, url);
  // A Stop during the GET returns without Commit, so the old file is kept and no monitor
  // completion is reported.
  if (Stopped) return false;
  file.Commit();
  Monitor->Complete(written);
  return true;
}
