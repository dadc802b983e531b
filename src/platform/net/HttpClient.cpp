#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <cctype>
#include <exception>
#include <memory>

namespace net {

namespace {

constexpr std::string_view kAllowedSchemes[] = {"http://", "https://"};
constexpr long kStallBytesPerSecond = 1;

bool StartsWithIgnoringCase(std::string_view text, std::string_view head) {
  if (text.size() < head.size()) return false;
  for (std::size_t i = 0; i < head.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != head[i]) return false;
  }
  return true;
}

bool IsRedirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

void InitCurlOnce() {
  static const bool initialised = [] {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw EHttpError("The HTTP library cannot start");
    return true;
  }();
  (void)initialised;
}

struct CurlDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

/// What the callbacks of one request share.
struct Transfer {
  CURL* Handle = nullptr;
  const HttpClient::BodySink* Sink = nullptr;
  const std::atomic<bool>* Stopped = nullptr;
  std::vector<std::string> HeaderLines;
  std::exception_ptr SinkError;
};

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  std::string line(data, size * count);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  // A status line begins the headers of a response; interim responses (100 Continue) are dropped.
  if (line.starts_with("HTTP/")) transfer.HeaderLines.clear();
  if (!line.empty()) transfer.HeaderLines.push_back(std::move(line));
  return size * count;
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  if (*transfer.Stopped) return 0;
  long status = 0;
  curl_easy_getinfo(transfer.Handle, CURLINFO_RESPONSE_CODE, &status);
  if (status != 200 || !transfer.Sink) return size * count;
  try {
    (*transfer.Sink)(std::string_view(data, size * count));
  } catch (...) {
    transfer.SinkError = std::current_exception();
    return 0;
  }
  return size * count;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return *static_cast<Transfer*>(user)->Stopped ? 1 : 0;
}

} // namespace

void CheckHttpUrl(std::string_view url) {
  for (const std::string_view scheme : kAllowedSchemes) {
    if (StartsWithIgnoringCase(url, scheme)) return;
  }
  throw EHttpError("Only http and https addresses can be downloaded: " + std::string(url));
}

HttpClient::HttpClient() { InitCurlOnce(); }

HttpClient::~HttpClient() = default;

HttpResponse HttpClient::Head(const std::string& url) { return Perform(url, true, nullptr); }

HttpResponse HttpClient::Get(const std::string& url, const BodySink& sink) { return Perform(url, false, &sink); }

HttpResponse HttpClient::Perform(const std::string& firstUrl, bool head, const BodySink* sink) {
  FStopped = false;
  std::string url = firstUrl;
  for (int hop = 0;; ++hop) {
    CheckHttpUrl(url);
    std::unique_ptr<CURL, CurlDeleter> handle(curl_easy_init());
    if (!handle) throw EHttpError("The HTTP library cannot make a request for " + url);
    Transfer transfer{handle.get(), sink, &FStopped, {}, nullptr};
    char errorText[CURL_ERROR_SIZE] = {};
    CURL* h = handle.get();
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, static_cast<long>(ConnectTimeoutSeconds));
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, kStallBytesPerSecond);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>(StallTimeoutSeconds));
    curl_easy_setopt(h, CURLOPT_NOBODY, head ? 1L : 0L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);

    const CURLcode code = curl_easy_perform(h);
    if (transfer.SinkError) std::rethrow_exception(transfer.SinkError);
    if (FStopped) throw EHttpError("The request was stopped: " + url);
    if (code != CURLE_OK)
      throw EHttpError(url + ": " + (errorText[0] ? std::string(errorText) : curl_easy_strerror(code)));

    HttpResponse response;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.Status);
    response.HeaderLines = std::move(transfer.HeaderLines);
    response.Url = url;
    char* next = nullptr;
    curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &next);
    if (!IsRedirect(response.Status) || !next) return response;
    if (hop >= MaxRedirects) throw EHttpError("Too many redirects: " + firstUrl);
    url = next;
  }
}

} // namespace net
