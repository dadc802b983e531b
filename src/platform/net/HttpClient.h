#pragma once

#include "platform/rtl/Exception.h"

#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace net {

/// A request that failed: refused address, no connection, a transfer cut short or stopped.
class EHttpError : public rtl::EUserError {
public:
  using rtl::EUserError::EUserError;
};

/// Raises EHttpError naming url unless it begins with "http://" or "https://", in any letter case.
void CheckHttpUrl(std::string_view url);

/// Raises EHttpError naming url unless it begins with "https://", in any letter case.
void CheckHttpsUrl(std::string_view url);

/// One field of a form post. With FilePath set, the file's contents are sent as a file part
/// under Name (multipart posts only) and Value is not used.
struct HttpFormField {
  std::string Name;
  std::string Value;
  std::string FilePath;
};

/// Trusts only the certificate authorities in caFile, instead of the system's store, for the
/// lifetime of the object: for tests that run a server with a certificate of their own.
class ScopedTrustedCaFile {
public:
  explicit ScopedTrustedCaFile(std::string caFile);
  ~ScopedTrustedCaFile();
  ScopedTrustedCaFile(const ScopedTrustedCaFile&) = delete;
  ScopedTrustedCaFile& operator=(const ScopedTrustedCaFile&) = delete;

private:
  std::string FPrevious;
};

/// The final response of a request, after its redirects.
struct HttpResponse {
  long Status = 0;
  /// The header lines of the final response, in order, without line ends.
  std::vector<std::string> HeaderLines;
  /// The address that gave the final response.
  std::string Url;
};

/// HEAD and GET over HTTP and HTTPS only. Every address, the first and each one a redirect
/// points to, is checked before it is requested; certificates are verified, and a connection
/// that cannot be made or that stalls ends the request. One request runs at a time.
class HttpClient {
public:
  /// Receives the body of a final response with status 200, piece by piece.
  using BodySink = std::function<void(std::string_view piece)>;

  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  int ConnectTimeoutSeconds = 30;
  /// A transfer that moves no byte for this long ends with an error.
  int StallTimeoutSeconds = 60;
  int MaxRedirects = 10;
  /// Refuses "http://" addresses too, the first one and every redirect.
  bool HttpsOnly = false;
  /// The whole request, connection included, ends with an error after this long; 0 for no limit.
  int TotalTimeoutSeconds = 0;
  /// A response body (of any status) longer than this ends the request with an error; 0 for no limit.
  std::size_t MaxBodyBytes = 0;
  /// Sent as the "User-Agent" header when not empty.
  std::string UserAgent;
  /// Called while a request runs: often while bytes move, and about once a second while none
  /// do, so that a caller on a window's thread can let events through (and Stop be pressed)
  /// even when the server stalls. An exception from it ends the request and is raised again.
  std::function<void()> OnTick;

  HttpResponse Head(const std::string& url);
  /// The body goes to sink only when the final status is 200; bodies of other statuses are
  /// dropped. A body shorter than its announced length raises.
  HttpResponse Get(const std::string& url, const BodySink& sink);
  /// Posts fields as a URL-encoded form, or as a multipart form when multipart is set (the only
  /// way file parts are sent). Redirects are not followed. The body goes to sink when the
  /// status is 2xx. A file that cannot be read raises.
  HttpResponse Post(const std::string& url, const std::vector<HttpFormField>& fields, bool multipart,
                    const BodySink& sink);
  /// Ends the running request (from its own callbacks or another thread); it then raises
  /// EHttpError. The flag clears when the next request starts.
  void Stop() noexcept { FStopped = true; }
  bool Stopped() const noexcept { return FStopped; }

private:
  struct Request;
  HttpResponse Perform(const std::string& url, const Request& request);

  std::atomic<bool> FStopped = false;
};

} // namespace net
