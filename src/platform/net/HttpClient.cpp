/*
 * Runs one HTTP request at a time through libcurl's easy interface, following redirects in its own
 * loop so that each address is checked before it is requested. Perform builds a fresh handle and
 * Transfer for each hop, and the header, body and progress callbacks share that Transfer. After
 * curl_easy_perform, a caller's exception, a stop, an oversized body or a curl error is raised, in
 * that order. A redirect status with a target loops back with the new address, except for posts.
 * The trusted CA file lives in a function-local static that ScopedTrustedCaFile swaps in and
 * restores.
 */
#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <cctype>
#include <exception>
#include <filesystem>
#include <memory>

namespace net {

namespace {

// Compared against the lowered start of an address, so these entries must stay lowercase.
constexpr std::string_view kAllowedSchemes[] = {"http://", "https://"};
// Paired with CURLOPT_LOW_SPEED_TIME: a transfer slower than one byte per second for
// StallTimeoutSeconds is ended by curl.
constexpr long kStallBytesPerSecond = 1;

bool StartsWithIgnoringCase(std::string_view text, std::string_view head) {
  if (text.size() < head.size()) return false;
  for (std::size_t i = 0; i < head.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != head[i]) return false;
  }
  return true;
}

// Only these statuses are followed; 300 and 304 come back as final responses.
bool IsRedirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Made on first use and shared by every HttpClient in the process; each hop reads it when its
// handle is set up.
std::string& TrustedCaFile() {
  static std::string caFile;
  return caFile;
}

// The lambda runs on the first construction; if it throws, the static stays uninitialised and the
// next HttpClient tries again.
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

struct MimeDeleter {
  void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};

struct SlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

/// What the callbacks of one request share.
struct Transfer {
  // The pointers lead into the HttpClient and Request of the running Perform, which outlive each
  // hop's transfer.
  CURL* Handle = nullptr;
  const HttpClient::BodySink* Sink = nullptr;
  const std::atomic<bool>* Stopped = nullptr;
  const std::function<void()>* Tick = nullptr;
  // Set for posts, where any 2xx status delivers the body; otherwise only 200 does.
  bool AnySuccess = false;
  std::size_t MaxBodyBytes = 0;
  // Counts the bytes of every response body of this hop, delivered or not, against MaxBodyBytes.
  std::size_t BodyBytes = 0;
  bool TooLarge = false;
  // Cleared at each status line, so only the headers of the last response remain.
  std::vector<std::string> HeaderLines;
  /// What a callback of the caller raised; it ends the transfer and is raised again.
  std::exception_ptr CallerError;
};

bool Delivers(const Transfer& transfer, long status) {
  return transfer.AnySuccess ? status >= 200 && status < 300 : status == 200;
}

// Joins name=value pairs with '&', with each side percent-escaped by curl; no fields give an empty
// form. For example, {"a b", "1&2"} becomes "a%20b=1%262".
std::string UrlEncodedForm(CURL* handle, const std::vector<HttpFormField>& fields) {
  std::string form;
  for (const HttpFormField& field : fields) {
    if (!form.empty()) form += '&';
    for (const std::string* text : {&field.Name, &field.Value}) {
      std::unique_ptr<char, decltype(&curl_free)> escaped(
          curl_easy_escape(handle, text->data(), static_cast<int>(text->size())), &curl_free);
      if (!escaped) throw EHttpError("The HTTP library cannot encode a form field");
      form += escaped.get();
      // Name and value are told apart by address, so a value with the same text as its name still
      // gets no '=' after it.
      if (text == &field.Name) form += '=';
    }
  }
  return form;
}

// A field with a FilePath is checked here, so a missing or non-regular file raises an error naming
// its path before anything is sent.
std::unique_ptr<curl_mime, MimeDeleter> MultipartForm(CURL* handle, const std::vector<HttpFormField>& fields) {
  std::unique_ptr<curl_mime, MimeDeleter> mime(curl_mime_init(handle));
  for (const HttpFormField& field : fields) {
    curl_mimepart* part = curl_mime_addpart(mime.get());
    curl_mime_name(part, field.Name.c_str());
    if (field.FilePath.empty()) {
      curl_mime_data(part, field.Value.data(), field.Value.size());
    } else if (!std::filesystem::is_regular_file(field.FilePath) ||
               curl_mime_filedata(part, field.FilePath.c_str()) != CURLE_OK) {
      throw EHttpError("The file cannot be read: " + field.FilePath);
    }
  }
  return mime;
}

// Called once per header line, status lines included; it returns the full length, since curl
// treats any other count as a failure.
std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  std::string line(data, size * count);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  // A status line begins the headers of a response; interim responses (100 Continue) are dropped.
  if (line.starts_with("HTTP/")) transfer.HeaderLines.clear();
  // Blank lines, which end a header block, are not kept.
  if (!line.empty()) transfer.HeaderLines.push_back(std::move(line));
  return size * count;
}

// Returning fewer bytes than given makes curl abort with a write error; Perform then checks the
// flags set here before curl's code.
std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  // A stop ends the transfer at the next piece of body.
  if (*transfer.Stopped) return 0;
  // Counted before the status check, so the bodies of redirects and errors also count toward the
  // limit.
  transfer.BodyBytes += size * count;
  if (transfer.MaxBodyBytes != 0 && transfer.BodyBytes > transfer.MaxBodyBytes) {
    transfer.TooLarge = true;
    return 0;
  }
  long status = 0;
  curl_easy_getinfo(transfer.Handle, CURLINFO_RESPONSE_CODE, &status);
  // A body that is not delivered is still consumed, so redirect and error pages end normally.
  if (!Delivers(transfer, status) || !transfer.Sink) return size * count;
  try {
    (*transfer.Sink)(std::string_view(data, size * count));
  } catch (...) {
    // Kept to be raised after curl_easy_perform returns, so the exception never unwinds through
    // curl's C frames.
    transfer.CallerError = std::current_exception();
    return 0;
  }
  return size * count;
}

// A nonzero return aborts the transfer; curl calls this even while no bytes move, so a stop takes
// effect against a stalled server.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto& transfer = *static_cast<Transfer*>(user);
  // *transfer.Tick tests whether a tick function is set at all.
  if (*transfer.Tick && !*transfer.Stopped) {
    try {
      (*transfer.Tick)();
    } catch (...) {
      transfer.CallerError = std::current_exception();
      return 1;
    }
  }
  // Read after the tick, so a Stop called from inside OnTick ends the transfer at once.
  return *transfer.Stopped ? 1 : 0;
}

} // namespace

// Checks only the scheme prefix, in any letter case.
void CheckHttpUrl(std::string_view url) {
  for (const std::string_view scheme : kAllowedSchemes) {
    if (StartsWithIgnoringCase(url, scheme)) return;
  }
  throw EHttpError("Only http and https addresses can be downloaded: " + std::string(url));
}

void CheckHttpsUrl(std::string_view url) {
  if (!StartsWithIgnoringCase(url, "https://"))
    throw EHttpError("Only https addresses are allowed: " + std::string(url));
}

// Moves the current file into FPrevious and installs caFile; the destructor moves it back, so
// nested scopes restore in reverse order.
ScopedTrustedCaFile::ScopedTrustedCaFile(std::string caFile) : FPrevious(std::move(TrustedCaFile())) {
  TrustedCaFile() = std::move(caFile);
}

ScopedTrustedCaFile::~ScopedTrustedCaFile() { TrustedCaFile() = std::move(FPrevious); }

// Holds pointers to the caller's sink and fields, which live until Perform returns; Multipart
// matters only for Post.
struct HttpClient::Request {
  enum class TMethod { Head, Get, Post } Method = TMethod::Get;
  const BodySink* Sink = nullptr;
  const std::vector<HttpFormField>* Fields = nullptr;
  bool Multipart = false;
};

HttpClient::HttpClient() { InitCurlOnce(); }

HttpClient::~HttpClient() = default;

HttpResponse HttpClient::Head(const std::string& url) { return Perform(url, {Request::TMethod::Head}); }

HttpResponse HttpClient::Get(const std::string& url, const BodySink& sink) {
  return Perform(url, {Request::TMethod::Get, &sink});
}

HttpResponse HttpClient::Post(const std::string& url, const std::vector<HttpFormField>& fields, bool multipart,
                              const BodySink& sink) {
  return Perform(url, {Request::TMethod::Post, &sink, &fields, multipart});
}

HttpResponse HttpClient::Perform(const std::string& firstUrl, const Request& request) {
  // Cleared at the start so that a Stop left from an earlier request does not end this one.
  FStopped = false;
  const bool head = request.Method == Request::TMethod::Head;
  const bool post = request.Method == Request::TMethod::Post;
  std::string url = firstUrl;
  // hop counts the redirects followed so far; with MaxRedirects 10, hops 0 to 9 follow ten
  // redirects and a redirect at hop 10 raises.
  for (int hop = 0;; ++hop) {
    // Runs on every hop, including addresses taken from a redirect.
    CheckHttpUrl(url);
    if (HttpsOnly) CheckHttpsUrl(url);
    std::unique_ptr<CURL, CurlDeleter> handle(curl_easy_init());
    if (!handle) throw EHttpError("The HTTP library cannot make a request for " + url);
    Transfer transfer;
    transfer.Handle = handle.get();
    transfer.Sink = request.Sink;
    transfer.Stopped = &FStopped;
    transfer.Tick = &OnTick;
    transfer.AnySuccess = post;
    transfer.MaxBodyBytes = MaxBodyBytes;
    // curl writes its message here; zeroing it lets an empty first byte mean no message was
    // written.
    char errorText[CURL_ERROR_SIZE] = {};
    CURL* h = handle.get();
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    // Also limits the protocols curl itself accepts on this handle.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, HttpsOnly ? "https" : "http,https");
    // The loop below follows redirects, not curl, so each new address passes the checks above.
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
    // Without this, curl never calls OnProgress, and OnTick and Stop would have no effect while no
    // bytes arrive.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_TIMEOUT, static_cast<long>(TotalTimeoutSeconds));
    if (!UserAgent.empty()) curl_easy_setopt(h, CURLOPT_USERAGENT, UserAgent.c_str());
    if (!TrustedCaFile().empty()) {
      curl_easy_setopt(h, CURLOPT_CAINFO, TrustedCaFile().c_str());
      // CAPATH is cleared with CAINFO set, so only the given file's authorities are used.
      curl_easy_setopt(h, CURLOPT_CAPATH, nullptr);
    }
    // form and mime outlive curl_easy_perform because curl reads them during the transfer.
    std::string form;
    std::unique_ptr<curl_mime, MimeDeleter> mime;
    if (post && request.Multipart) {
      mime = MultipartForm(h, *request.Fields);
      curl_easy_setopt(h, CURLOPT_MIMEPOST, mime.get());
    } else if (post) {
      form = UrlEncodedForm(h, *request.Fields);
      curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, static_cast<long>(form.size()));
      curl_easy_setopt(h, CURLOPT_POSTFIELDS, form.c_str());
    }

    const CURLcode code = curl_easy_perform(h);
    // A caller's exception is raised as itself, then a stop, then the size limit; curl's own code
    // would report each of these only as an aborted transfer.
    if (transfer.CallerError) std::rethrow_exception(transfer.CallerError);
    if (FStopped) throw EHttpError("The request was stopped: " + url);
    if (transfer.TooLarge)
      throw EHttpError("The reply of " + url + " is longer than " + std::to_string(MaxBodyBytes) + " bytes");
    if (code != CURLE_OK)
      throw EHttpError(url + ": " + (errorText[0] ? std::string(errorText) : curl_easy_strerror(code)));

    HttpResponse response;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.Status);
    response.HeaderLines = std::move(transfer.HeaderLines);
    response.Url = url;
    char* next = nullptr;
    // curl reports the redirect target even with following turned off; it stays null when there is
    // none.
    curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &next);
    // Posts return even on a redirect status, as does any redirect without a target.
    if (post || !IsRedirect(response.Status) || !next) return response;
    if (hop >= MaxRedirects) throw EHttpError("Too many redirects: " + firstUrl);
    // next points into the handle's memory, so it is copied into url before the handle is freed at
    // the end of this hop.
    url = next;
  }
}

} // namespace net
