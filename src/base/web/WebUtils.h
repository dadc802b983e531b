#pragma once

#include "platform/net/HttpClient.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

/// Everything after the last "/" of url; the whole text when it has none.
std::string ExtractUrlFileName(std::string_view url);

/// Percent-encodes everything but letters, digits and "-._~", for a query value.
std::string UrlEncode(std::string_view text);

/// How long a request to the maker's web server may take and how much it may answer.
struct TWebLimits {
  int ConnectTimeoutSeconds = 10;
  int TotalTimeoutSeconds = 20;
  std::size_t MaxReplyBytes = 1024;
};

/// "Lithomere/4.2.2.220321": the User-Agent of every request to the maker's web server.
std::string GetWebUserAgent();

/// The body of an https GET of url. Every address and redirect must be https, certificates and
/// host names are checked, and a status other than 200, a longer reply than the limits allow or
/// a request beyond their time raises net::EHttpError naming the reason.
std::string HttpGetText(const std::string& url, const TWebLimits& limits = {});

/// Posts fields to an https url (multipart when one is a file part, else URL-encoded) and returns
/// the answer. A status other than 2xx raises net::EHttpError naming it; so do the transport
/// failures of HttpGetText.
std::string HttpPostForm(const std::string& url, const std::vector<net::HttpFormField>& fields,
                         const TWebLimits& limits);
