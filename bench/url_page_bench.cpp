// Downloads a large file from a server on 127.0.0.1 through the open-URL page ("Save File", with
// its progress display and its message pump) and, as the reference, through the bare downloader
// with a monitor that shows nothing, in the same process. Prints MB per second and the ratio of
// the reference's time to the page's (the goal is at least 0.9), and the load of the machine.
//
// Usage: url_page_bench [megabytes] (default 200)
// Runs on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "BenchSupport.h"
#include "base/log/Clock.h"
#include "convert/files/FileDownloader.h"
#include "convert/progress/SilentProgressMonitor.h"
#include "platform/rtl/Files.h"
#include "support/LocalHttpServer.h"
#include "ui/forms/WindowMessagePump.h"
#include "ui/pages/OpenUrlDlg.h"
#include "ui/published/PublishedClock.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

// The body goes out in sends of at most this size: the default 200 MB takes 200 full pieces, and
// 1.5 MiB would go as 1 MiB and then 0.5 MiB.
constexpr std::size_t kPieceBytes = 1024 * 1024;

/// Answers every request with a body of size bytes, sent from one piece of memory.
class StreamingServer {
public:
  explicit StreamingServer(std::int64_t size) : size_(size), piece_(kPieceBytes, 'x') {
    // Every 64th byte is a newline, so the body reads as short lines. Because the piece length is
    // a multiple of 64, the pattern carries on unbroken from one piece to the next.
    for (std::size_t i = 0; i < piece_.size(); i += 64) piece_[i] = '\n';
    listener_ = testsupport::ListenOnLoopback(port_);
    // The serving thread starts only after listener_ is set, because the lambda passes it on.
    // Serving on its own thread leaves the main thread free for the downloads and the page's event
    // processing.
    thread_ = std::thread(
        [this] { testsupport::ServeConnections(listener_, stopping_, connections_, [this](int fd) { Answer(fd); }); });
  }
  ~StreamingServer() {
    // Setting stopping_ before join lets the serving loop end. The listener is closed only after
    // the thread has finished, so the thread never uses a closed descriptor.
    stopping_ = true;
    thread_.join();
    close(listener_);
  }
  StreamingServer(const StreamingServer&) = delete;
  StreamingServer& operator=(const StreamingServer&) = delete;

  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/big.csv"; }

private:
  // Reads the request one byte at a time up to the blank line that ends the head, and sends
  // nothing if the peer stops first. Every path gets the same body.
  void Answer(int fd) const {
    std::string head;
    char ch = 0;
    while (!head.ends_with("\r\n\r\n")) {
      if (recv(fd, &ch, 1, 0) != 1) return;
      head += ch;
    }
    const std::string reply =
        "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(size_) + "\r\nConnection: close\r\n\r\n";
    // Content-Length lets the client tell when the body is complete. A HEAD request gets the head
    // only.
    if (!Send(fd, reply.data(), reply.size()) || head.starts_with("HEAD ")) return;
    for (std::int64_t left = size_; left > 0;) {
      const auto n = static_cast<std::size_t>(std::min<std::int64_t>(left, static_cast<std::int64_t>(kPieceBytes)));
      if (!Send(fd, piece_.data(), n)) return;
      left -= static_cast<std::int64_t>(n);
    }
  }

  // Loops because send may take only part of the buffer. MSG_NOSIGNAL turns a peer that has gone
  // away into an error return instead of SIGPIPE.
  static bool Send(int fd, const char* data, std::size_t size) {
    for (std::size_t done = 0; done < size;) {
      const ssize_t n = send(fd, data + done, size - done, MSG_NOSIGNAL);
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return true;
  }

  std::int64_t size_;
  std::string piece_;
  int listener_ = -1;
  int port_ = 0;
  // Both atomics are shared with the serving thread.
  std::atomic<bool> stopping_ = false;
  std::atomic<int> connections_ = 0;
  std::thread thread_;
};

std::string LoadAverage() {
  std::string text = rtl::ReadFileBytes("/proc/loadavg");
  // Keeps the text up to the third space, that is the three load averages: "0.52 0.40 0.33 1/234
  // 5678" gives "0.52 0.40 0.33".
  return text.substr(0, text.find(' ', text.find(' ', text.find(' ') + 1) + 1));
}

void Require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "%s\n", what);
  // Exits at once with status 1, leaving the temporary folder in place.
  std::exit(1);
}

} // namespace

int main(int argc, char** argv) {
  // Set before QApplication is built, since Qt reads it there.
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const std::int64_t megabytes = argc > 1 ? std::atoll(argv[1]) : 200;
  // Counts binary megabytes: the default 200 gives 209,715,200 bytes.
  const std::int64_t size = megabytes * 1024 * 1024;
  int qtArgc = 1;
  QApplication application(qtArgc, argv);
  InstallWindowMessagePump();
  WindowClock = &SystemClock();
  const auto folder = std::filesystem::temp_directory_path() / ("url_page_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
  StreamingServer server(size);
  const std::string file = (folder / "big.csv").string();
  const auto timed = [&](const std::function<void()>& work) {
    // Removing the file first means the size check judges only this run's file.
    std::filesystem::remove(file);
    const double seconds = bench::Seconds(work);
    Require(static_cast<std::int64_t>(std::filesystem::file_size(file)) == size, "the file is not whole");
    return seconds;
  };

  TSilentProgressMonitor silent;
  TFileDownloader downloader(SystemClock());
  downloader.SetProgressMonitor(&silent);
  const auto reference = [&] { Require(downloader.Download(server.Url(), file), "the download did not complete"); };

  TOpenUrlDlg page("Csv");
  page.show();
  page.findChild<QLineEdit*>("edtUrl")->setText(QString::fromStdString(server.Url()));
  page.findChild<QLineEdit*>("edtSaveToFileName")->setText(QString::fromStdString(file));
  const auto window = [&] {
    // Drives the page through its named child widgets the way a user would, and judges success by
    // the text the page shows.
    page.findChild<QPushButton*>("btnSaveFile")->click();
    Require(page.findChild<QLabel*>("lblMessage")->text() == "Download Complete.", "the page did not complete");
  };

  const std::string loadBefore = LoadAverage();
  const auto [referenceSeconds, windowSeconds] =
      bench::BestOfTwo([&] { return timed(reference); }, [&] { return timed(window); });
  // Divides binary megabytes by seconds, so "MB/s" here counts MiB.
  const auto rate = [&](double seconds) { return static_cast<double>(megabytes) / seconds; };
  std::printf("%lld MB over HTTP from 127.0.0.1, best of two runs each\n", static_cast<long long>(megabytes));
  std::printf("downloader alone  %8.1f MB/s (%.2f s)\n", rate(referenceSeconds), referenceSeconds);
  // A ratio above 1 means the page was faster than the bare downloader.
  std::printf("open-URL page     %8.1f MB/s (%.2f s)  ratio %.2f\n", rate(windowSeconds), windowSeconds,
              referenceSeconds / windowSeconds);
  std::printf("load average before %s, after %s\n", loadBefore.c_str(), LoadAverage().c_str());
  RemoveWindowMessagePump();
  std::filesystem::remove_all(folder);
  return 0;
}
