/*
 * Tests TFileDownloader against a local HTTP server. A download replaces the target only when it
 * completes, reports byte counts to a progress monitor and can be stopped. TRecordingMonitor
 * records the total, the progress counts, the completion and the status text, and can call Stop
 * from the first progress report. The fixture seeds the target with old content and attaches the
 * monitor. FolderContent snapshots the whole folder, so each test shows no stray or partial file
 * was left beside the target.
 */
#include "convert/files/FileDownloader.h"

#include "base/ProcessMessages.h"
#include "convert/progress/ProgressMonitor.h"
#include "platform/net/HttpClient.h"
#include "platform/rtl/Files.h"
#include "support/LocalHttpServer.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using testing::HasSubstr;
using testsupport::HttpRoute;

/// Keeps what the downloader showed; may stop it at the first progress.
class TRecordingMonitor : public TProgressMonitor {
public:
  TRecordingMonitor() : TProgressMonitor(SystemClock()) {}

  std::function<void()> OnFirstProgress;
  std::vector<std::int64_t> Counts;
  std::string Status;
  std::int64_t Total = 0;
  // Stays -1 until Complete is called, so a completion of zero can be told apart from none.
  std::int64_t Completed = -1;

  void SetTotal(std::int64_t total) override { Total = total; }
  void Progress(std::int64_t done) override {
    // The hook runs before the first count is stored, so Stop is requested during the first
    // report.
    if (Counts.empty() && OnFirstProgress) OnFirstProgress();
    Counts.push_back(done);
  }
  void Complete(std::int64_t done) override { Completed = done; }
  // After a Reset, the next progress counts as the first again and calls the hook.
  void Reset() override { Counts.clear(); }
  void SetMessage(const std::string&) override {}
  void SetStatusText(const std::string& text) override { Status = text; }
};

// A body fixed by its size whose bytes vary along its length, so a shifted or truncated copy
// compares unequal.
std::string Body(std::size_t size) {
  std::string body(size, '\0');
  for (std::size_t i = 0; i < size; ++i) body[i] = static_cast<char>((i * 13 + i / 509) & 0xFF);
  return body;
}

/// Every entry of the folder with its bytes.
std::map<std::string, std::string> FolderContent(const std::filesystem::path& folder) {
  std::map<std::string, std::string> content;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    content[entry.path().filename()] = rtl::ReadFileBytes(entry.path().string());
  return content;
}

class FileDownloaderTest : public testing::Test {
protected:
  FileDownloaderTest() {
    // The explicit length keeps the embedded NUL byte, so all 11 bytes are written.
    rtl::WriteFileAtomically(target, std::string("old\0content", 11));
    downloader.SetProgressMonitor(&monitor);
  }

  testsupport::LocalHttpServer server;
  testsupport::TempDir dir;
  // Declared after dir, because members are initialised in declaration order and this one calls
  // dir.File.
  const std::string target = dir.File("in.csv");
  TRecordingMonitor monitor;
  TFileDownloader downloader{SystemClock()};
};

TEST_F(FileDownloaderTest, ACompleteDownloadReplacesTheFileCountingBytes) {
  const std::string body = Body(2 * 1024 * 1024 + 3);
  const auto size = static_cast<std::int64_t>(body.size());
  struct Case {
    std::string name;
    HttpRoute route;
    std::int64_t length;
  };
  // Signed links often refuse HEAD; a body without a length is complete once the server ends it.
  const Case cases[] = {
      {"announced", HttpRoute{200, body, {}, -1}, size},
      {"head refused", HttpRoute{200, body, {}, -1, 405}, 0},
      {"no length", HttpRoute{200, body, {}, -1, 0, true}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with a different old file, so a match afterwards shows it was replaced.
    rtl::WriteFileAtomically(target, "old");
    server.SetRoute("/in.csv", c.route);
    EXPECT_TRUE(downloader.Download(server.Url("/in.csv"), target));
    // When HEAD is refused or no length is sent, ContentLength stays 0 and the monitor's total is
    // -1, yet Complete still reports the full size.
    EXPECT_EQ(downloader.ContentLength, c.length);
    EXPECT_EQ(monitor.Total, c.length > 0 ? c.length : -1);
    EXPECT_EQ(FolderContent(dir.Path()), (std::map<std::string, std::string>{{"in.csv", body}}));
    EXPECT_EQ(monitor.Status, "Download Complete.");
    EXPECT_EQ(monitor.Completed, size);
    ASSERT_FALSE(monitor.Counts.empty());
    // Progress never reports more bytes than the body holds.
    EXPECT_LE(monitor.Counts.back(), size);
  }
}

TEST_F(FileDownloaderTest, AFailedOrStoppedDownloadLeavesTheOldFileAndNothingElse) {
  // Each failure or stop below is checked against this snapshot of the seeded folder.
  const auto before = FolderContent(dir.Path());
  server.SetRoute("/short", HttpRoute{200, Body(300000), {}, 120000});
  server.SetRoute("/big", HttpRoute{200, Body(8 * 1024 * 1024), {}, -1});
  server.SetRoute("/head-only", HttpRoute{200, "", {}, -1});

  EXPECT_THAT([&] { downloader.Download(server.Url("/missing"), target); },
              testing::ThrowsMessage<net::EHttpError>(HasSubstr("404")));
  EXPECT_EQ(FolderContent(dir.Path()), before);

  EXPECT_THROW(downloader.Download(server.Url("/short"), target), net::EHttpError);
  EXPECT_EQ(FolderContent(dir.Path()), before);

  monitor.OnFirstProgress = [&] { downloader.Stop(); };
  // A stop makes Download return false instead of throwing.
  EXPECT_FALSE(downloader.Download(server.Url("/big"), target));
  EXPECT_EQ(monitor.Status, "Download Stopped.");
  EXPECT_EQ(FolderContent(dir.Path()), before);

  // A server that stalls still lets the window's messages through, where Stop is pressed.
  HttpRoute stalled{200, Body(300000), {}, 1000};
  stalled.Stall = true;
  server.SetRoute("/stalled", stalled);
  monitor.OnFirstProgress = nullptr;
  SetProcessMessagesHook([&] { downloader.Stop(); });
  const bool complete = downloader.Download(server.Url("/stalled"), target);
  // Cleared at once, so later code in the test cannot call Stop through it.
  SetProcessMessagesHook({});
  EXPECT_FALSE(complete);
  EXPECT_EQ(monitor.Status, "Download Stopped.");
  EXPECT_EQ(FolderContent(dir.Path()), before);
}

TEST_F(FileDownloaderTest, AddressesOtherThanHttpAreRefusedBeforeAnythingIsReadOrWritten) {
  const auto before = FolderContent(dir.Path());
  // The upper-case "FILE" form is refused as well, and the message names the address.
  for (const std::string& url :
       {std::string("file:///etc/passwd"), std::string("FILE:///etc/passwd"), std::string("ftp://127.0.0.1/x")}) {
    SCOPED_TRACE(url);
    EXPECT_THAT([&] { downloader.Download(url, target); }, testing::ThrowsMessage<net::EHttpError>(HasSubstr(url)));
  }
  // No connection was made, so the refusal came before contacting any server.
  EXPECT_EQ(server.Connections(), 0);

  server.SetRoute("/to-file", HttpRoute{302, "", {"Location: file:///etc/passwd"}, -1});
  // The redirect target is refused after requests were sent, yet nothing is written to the folder.
  EXPECT_THAT([&] { downloader.Download(server.Url("/to-file"), target); },
              testing::ThrowsMessage<net::EHttpError>(HasSubstr("file:///etc/passwd")));
  EXPECT_EQ(FolderContent(dir.Path()), before);
  // The refused HEAD leaves the length unknown; the GET is refused the same way.
  EXPECT_EQ(server.Requests(), (std::vector<std::string>{"HEAD /to-file HTTP/1.1", "GET /to-file HTTP/1.1"}));
}

} // namespace
