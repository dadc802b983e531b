#pragma once

#include "support/LocalHttpServer.h"
#include "support/TempDir.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

/// A certificate authority made at test time, with its certificate in a PEM file for the
/// clients to trust.
class TestCertificateAuthority {
public:
  TestCertificateAuthority();
  ~TestCertificateAuthority();
  TestCertificateAuthority(const TestCertificateAuthority&) = delete;
  TestCertificateAuthority& operator=(const TestCertificateAuthority&) = delete;

  std::string CaFile() const;
  /// A certificate and key (PEM) for hostName, an IP address or a DNS name, signed by this authority.
  std::pair<std::string, std::string> Issue(const std::string& hostName) const;

private:
  struct Keys;
  std::unique_ptr<Keys> keys_;
  TempDir dir_;
};

/// One request as the server read it.
struct HttpsRequest {
  std::string RequestLine;
  /// Header lines without line ends.
  std::vector<std::string> Headers;
  std::string Body;
  /// The value of the first header named name (any letter case); empty when absent.
  std::string Header(const std::string& name) const;
};

/// An HTTPS/1.1 server on 127.0.0.1 with a certificate for hostName signed by ca, answering
/// routes by path (query left off; unknown paths get 404) one connection at a time on a thread
/// of its own. A route with status 0 never answers: the server holds the connection until the
/// client leaves.
class LocalHttpsServer {
public:
  LocalHttpsServer(const TestCertificateAuthority& ca, const std::string& hostName = "127.0.0.1");
  ~LocalHttpsServer();
  LocalHttpsServer(const LocalHttpsServer&) = delete;
  LocalHttpsServer& operator=(const LocalHttpsServer&) = delete;

  void SetRoute(const std::string& path, HttpRoute route);
  /// "https://127.0.0.1:" + port + path.
  std::string Url(const std::string& path) const;
  std::vector<HttpsRequest> Requests() const;
  int Connections() const noexcept { return connections_; }

private:
  struct Tls;
  void Serve();
  void Answer(int fd);

  std::unique_ptr<Tls> tls_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_ = false;
  std::atomic<int> connections_ = 0;
  mutable std::mutex mutex_;
  std::map<std::string, HttpRoute> routes_;
  std::vector<HttpsRequest> requests_;
  std::thread thread_;
};

} // namespace testsupport
