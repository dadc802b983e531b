/*
 * Holds the small web helpers: URL text handling, the User-Agent, and the two request functions.
 * HttpGetText and HttpPostForm each make a fresh net::HttpClient and set it up through Prepare
 * with the caller's limits. Each collects the body piece by piece into a string and raises
 * net::EHttpError through RaiseStatus when the status is not accepted. No state is shared between
 * calls.
 */
#include "base/web/WebUtils.h"

#include "base/AppVersion.h"

#include <algorithm>

namespace {

// Every client passes through here before its request, so the https-only rule, both timeouts, the
// reply size cap and the User-Agent hold for GET and POST alike.
void Prepare(net::HttpClient& client, const TWebLimits& limits) {
  client.HttpsOnly = true;
  client.ConnectTimeoutSeconds = limits.ConnectTimeoutSeconds;
  client.TotalTimeoutSeconds = limits.TotalTimeoutSeconds;
  client.MaxBodyBytes = limits.MaxReplyBytes;
  client.UserAgent = GetWebUserAgent();
}

void RaiseStatus(const std::string& url, long status) {
  throw net::EHttpError("The server answered " + url + " with status " + std::to_string(status));
}

} // namespace

std::string ExtractUrlFileName(std::string_view url) {
  const std::size_t slash = url.rfind('/');
  return std::string(slash == std::string_view::npos ? url : url.substr(slash + 1));
}

std::string UrlEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (const char ch : text) {
    // The cast keeps bytes above 127 from going negative, so both nibble indexes into kHex stay
    // within 0..15; e.g. a space (0x20) becomes "%20" and byte 0xC3 becomes "%C3".
    const auto byte = static_cast<unsigned char>(ch);
    const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
                       byte == '-' || byte == '.' || byte == '_' || byte == '~';
    if (plain) {
      encoded += ch;
    } else {
      encoded += '%';
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 0x0F];
    }
  }
  return encoded;
}

std::string GetWebUserAgent() { return std::string(kProductName) + "/" + GetFullAppVersion(); }

std::string HttpGetText(const std::string& url, const TWebLimits& limits) {
  net::HttpClient client;
  Prepare(client, limits);
  std::string text;
  const net::HttpResponse response = client.Get(url, [&text](std::string_view piece) { text += piece; });
  // Only 200 is accepted here, so other 2xx codes raise too; the message names response.Url rather
  // than the url that was asked for.
  if (response.Status != 200) RaiseStatus(response.Url, response.Status);
  return text;
}

std::string HttpPostForm(const std::string& url, const std::vector<net::HttpFormField>& fields,
                         const TWebLimits& limits) {
  net::HttpClient client;
  Prepare(client, limits);
  // One field with a file path switches the whole form to multipart.
  const bool multipart = std::any_of(fields.begin(), fields.end(),
                                     [](const net::HttpFormField& field) { return !field.FilePath.empty(); });
  std::string answer;
  const net::HttpResponse response =
      client.Post(url, fields, multipart, [&answer](std::string_view piece) { answer += piece; });
  // Unlike the GET, any 2xx is accepted, and the message names the requested url.
  if (response.Status < 200 || response.Status >= 300) RaiseStatus(url, response.Status);
  return answer;
}
