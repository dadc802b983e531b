#pragma once

#include "base/log/Clock.h"

#include <cstdint>
#include <memory>
#include <string>

class TProgressMonitor;

namespace net {
class HttpClient;
} // namespace net

/// Downloads one file over HTTP or HTTPS, reporting the bytes done to a progress monitor (of
/// the length announced, else of a total not known). The file is replaced only by a complete
/// download with status 200: a failed or stopped one leaves it as it was, and no partial file
/// beside it.
class TFileDownloader {
public:
  /// The pump rhythm and the progress steps are read from clock (not owned), which outlives the
  /// downloader.
  explicit TFileDownloader(TClock& clock);
  ~TFileDownloader();
  TFileDownloader(const TFileDownloader&) = delete;
  TFileDownloader& operator=(const TFileDownloader&) = delete;

  /// Not owned; it must be set before Download.
  void SetProgressMonitor(TProgressMonitor* monitor) { Monitor = monitor; }
  /// HEAD for the length, then GET into a temporary file beside fileName that replaces it when
  /// complete. A failing HEAD only leaves the length unknown (many signed links allow GET
  /// only). Raises on a refused address, a GET status other than 200 or a failed transfer. A
  /// stopped download raises nothing: the monitor reads "Download Stopped.". True exactly when
  /// the file was replaced by the whole body.
  bool Download(const std::string& url, const std::string& fileName);
  /// Ends a running download (from the monitor's calls or the message pump it lets through).
  void Stop();

  /// The length the HEAD response announced; 0 when it gave none.
  std::int64_t ContentLength = 0;

private:
  /// The announced length from the first "Content-Length:" header line, 0 when it is no integer.
  void ReadContentLength(const std::string& url);
  /// The GET into a temporary file beside fileName that replaces it when complete.
  bool Fetch(const std::string& url, const std::string& fileName);
  /// Handles pending window messages when more than a second has passed since they last were.
  void LetMessagesThrough();

  TClock& Clock;
  std::unique_ptr<net::HttpClient> WebClient;
  TProgressMonitor* Monitor = nullptr;
  std::int64_t LastRefresh = 0;
  std::int64_t LastShown = 0;
  bool Stopped = false;
};
