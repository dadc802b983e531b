/*
 * Tests net::HttpClient against a LocalHttpServer started in each test. GetBody collects the
 * pieces that Get hands to its callback and reports the status. The tests check these behaviours:
 * binary bodies arrive intact, HEAD reports the length, and redirects are followed. They also
 * check that cut-short bodies and Stop raise EHttpError, and that non-HTTP schemes are refused
 * before any connection is made, both up front and after a redirect.
 */
#include "platform/net/HttpClient.h"

#include "support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using testsupport::HttpRoute;
using testsupport::LocalHttpServer;

namespace {

// Bytes come from the index, so zeros and every value appear. For example, i=1 gives 7, and i=251
// gives (1757+1) & 0xFF = 222.
std::string BinaryBody(std::size_t size) {
  std::string body(size, '\0');
  for (std::size_t i = 0; i < size; ++i) body[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return body;
}

std::string GetBody(net::HttpClient& client, const std::string& url, long& status) {
  std::string body;
  // Pieces are appended in arrival order. The status is read from the response that Get returns
  // once the body is complete.
  status = client.Get(url, [&body](std::string_view piece) { body += piece; }).Status;
  return body;
}

} // namespace

TEST(HttpClient, GetDeliversTheWholeBodyByteForByteAndHeadItsLength) {
  LocalHttpServer server;
  // 3 * 1024 * 1024 + 17 = 3145745 bytes.
  const std::string body = BinaryBody(3 * 1024 * 1024 + 17);
  server.SetRoute("/data.bin", HttpRoute{200, body, {}, -1});
  net::HttpClient client;

  const net::HttpResponse head = client.Head(server.Url("/data.bin"));
  EXPECT_EQ(head.Status, 200);
  // The HEAD response must carry the exact line "Content-Length: 3145745" among its header lines.
  EXPECT_NE(
      std::find(head.HeaderLines.begin(), head.HeaderLines.end(), "Content-Length: " + std::to_string(body.size())),
      head.HeaderLines.end());

  long status = 0;
  EXPECT_EQ(GetBody(client, server.Url("/data.bin"), status), body);
  EXPECT_EQ(status, 200);
  // Exactly these two request lines in this order, so neither call sent an extra request.
  EXPECT_EQ(server.Requests(), (std::vector<std::string>{"HEAD /data.bin HTTP/1.1", "GET /data.bin HTTP/1.1"}));
}

TEST(HttpClient, OtherStatusesGiveNoBodyAndRedirectsAreFollowed) {
  LocalHttpServer server;
  server.SetRoute("/moved", HttpRoute{302, "see there", {"Location: /final"}, -1});
  server.SetRoute("/final", HttpRoute{200, "final body", {}, -1});
  net::HttpClient client;

  long status = 0;
  // /missing has no route. The test expects 404, and the callback receives nothing.
  EXPECT_EQ(GetBody(client, server.Url("/missing"), status), "");
  EXPECT_EQ(status, 404);
  // The "see there" body of the 302 must not reach the callback, and the status reported is the
  // one from /final.
  EXPECT_EQ(GetBody(client, server.Url("/moved"), status), "final body");
  EXPECT_EQ(status, 200);
}

TEST(HttpClient, ABodyCutShortRaises) {
  LocalHttpServer server;
  // The last route field is 40000 here against -1 elsewhere. The client must raise rather than
  // return a partial body.
  server.SetRoute("/short", HttpRoute{200, BinaryBody(100000), {}, 40000});
  net::HttpClient client;
  long status = 0;
  EXPECT_THROW(GetBody(client, server.Url("/short"), status), net::EHttpError);
}

TEST(HttpClient, StopEndsTheRequestWithAnError) {
  LocalHttpServer server;
  server.SetRoute("/big", HttpRoute{200, BinaryBody(8 * 1024 * 1024), {}, -1});
  net::HttpClient client;
  std::size_t received = 0;
  EXPECT_THROW(client.Get(server.Url("/big"),
                          [&](std::string_view piece) {
                            received += piece.size();
                            // Stop is called from inside the callback on the first piece. Get must
                            // then throw, leave Stopped() true, and have delivered less than the
                            // whole 8 MiB.
                            client.Stop();
                          }),
               net::EHttpError);
  EXPECT_TRUE(client.Stopped());
  EXPECT_LT(received, 8u * 1024 * 1024);
}

TEST(HttpClient, OnlyHttpAndHttpsAddressesAreRequested) {
  LocalHttpServer server;
  const std::string port = std::to_string(server.Port());
  // The refused forms are: a file scheme in either case, ftp, no scheme at all, a leading space,
  // and gopher.
  const std::string refused[] = {"file:///etc/passwd",
                                 "FILE:///etc/passwd",
                                 "ftp://127.0.0.1:" + port + "/x",
                                 "127.0.0.1:" + port + "/x",
                                 " http://127.0.0.1:" + port + "/x",
                                 "gopher://127.0.0.1:" + port + "/x"};
  net::HttpClient client;
  for (const std::string& url : refused) {
    SCOPED_TRACE(url);
    try {
      client.Get(url, [](std::string_view) { FAIL() << "a body arrived"; });
      ADD_FAILURE() << "no error";
    } catch (const net::EHttpError& error) {
      // The error message must quote the refused address.
      EXPECT_NE(std::string(error.what()).find(url), std::string::npos) << error.what();
    }
  }
  // No refused address may reach the server.
  EXPECT_EQ(server.Connections(), 0);
  // The scheme check ignores case for http and https.
  EXPECT_NO_THROW(net::CheckHttpUrl("HTTP://example.org/a"));
  EXPECT_NO_THROW(net::CheckHttpUrl("hTTpS://example.org/a"));
}

TEST(HttpClient, ARedirectToAnotherSchemeIsRefusedNamingIt) {
  LocalHttpServer server;
  server.SetRoute("/to-file", HttpRoute{302, "", {"Location: file:///etc/passwd"}, -1});
  server.SetRoute("/to-ftp", HttpRoute{301, "", {"Location: FTP://127.0.0.1/x"}, -1});
  net::HttpClient client;
  for (const auto& [path, target] :
       {std::pair<std::string, std::string>{"/to-file", "file:///etc/passwd"}, {"/to-ftp", "127.0.0.1/x"}}) {
    SCOPED_TRACE(path);
    try {
      client.Get(server.Url(path), [](std::string_view) { FAIL() << "a body arrived"; });
      ADD_FAILURE() << "no error";
    } catch (const net::EHttpError& error) {
      EXPECT_NE(std::string(error.what()).find(target), std::string::npos) << error.what();
    }
  }
}
