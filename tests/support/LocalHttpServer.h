#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

/// A listening socket on 127.0.0.1 on a free port, which it stores in port; raises when none.
int ListenOnLoopback(int& port);
/// Until stopping: accepts each connection on listener, counts it, hands it to answer and closes it.
void ServeConnections(int listener, const std::atomic<bool>& stopping, std::atomic<int>& connections,
                      const std::function<void(int fd)>& answer);

/// One planned answer of LocalHttpServer.
struct HttpRoute {
  int Status = 200;
  std::string Body;
  /// Extra header lines, without line ends ("Location: ...").
  std::vector<std::string> Headers;
  /// The body is announced whole but only this many bytes are sent before the connection
  /// closes; negative sends it all.
  long long SendOnly = -1;
  /// The status a HEAD request gets instead of Status; 0 for Status.
  int HeadStatus = 0;
  /// The body is sent without a length, ended by closing the connection.
  bool Unannounced = false;
  /// The body is sent in chunks ("Transfer-Encoding: chunked"), without a length.
  bool Chunked = false;
  /// The body goes in pieces of kPieceBytes with this pause before each (a slow server).
  int PieceMilliseconds = 0;
  /// After the body sent, the connection stays open without a further byte until the client
  /// closes it (a stalled server). HEAD requests are answered as usual.
  bool Stall = false;
  /// After the body sent, the connection is reset instead of closed.
  bool Reset = false;

  static constexpr std::size_t kPieceBytes = 64 * 1024;
};

/// A small HTTP/1.1 server on 127.0.0.1, on a port of its own, answering from a table of
/// routes by path (unknown paths get 404) on a thread of its own, one connection at a time.
/// It records every request line it reads, counts every connection it accepts and every one
/// whose client went away before the server was done with it.
class LocalHttpServer {
public:
  LocalHttpServer();
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  void SetRoute(const std::string& path, HttpRoute route);
  int Port() const noexcept { return port_; }
  /// "http://127.0.0.1:" + port + path.
  std::string Url(const std::string& path) const;
  /// The request lines read so far ("GET /a HTTP/1.1").
  std::vector<std::string> Requests() const;
  int Connections() const noexcept { return connections_; }
  /// The connections the client closed while the server still sent or held them.
  int Abandoned() const noexcept { return abandoned_; }

private:
  void Serve();
  void Answer(int fd);

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_ = false;
  std::atomic<int> connections_ = 0;
  std::atomic<int> abandoned_ = 0;
  mutable std::mutex mutex_;
  std::map<std::string, HttpRoute> routes_;
  std::vector<std::string> requests_;
  std::thread thread_;
};

} // namespace testsupport
