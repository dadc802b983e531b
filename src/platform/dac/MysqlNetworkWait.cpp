// How a MySQL connection waits on the network: time limits, keep-alive, and waits the caller
// can end (a Stop, a signal) by closing the socket instead of waiting out the limit.

#include "platform/dac/MysqlProvider.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace dac::detail {
namespace {

using Clock = std::chrono::steady_clock;

/// Idle seconds before the first keep-alive probe, seconds between probes, probes unanswered
/// before the kernel gives the connection up.
constexpr int kKeepAliveIdle = 60;
constexpr int kKeepAliveInterval = 10;
constexpr int kKeepAliveProbes = 6;

// Created on first use, so any thread may lock it without depending on static initialisation
// order; it guards every read and change of Registry.
std::mutex& RegistryMutex() {
  static std::mutex mutex;
  return mutex;
}

// Every live session, added by Registration and removed by its destructor; searched by socket in
// OfSocket and by client handle in FindSession.
std::vector<MysqlSession*>& Registry() {
  static std::vector<MysqlSession*> sessions;
  return sessions;
}

/// The session whose logon runs on this thread: its socket is not known before the logon ends.
thread_local MysqlSession* tLoggingOn = nullptr;

// A stamp that only grows: two registered sessions may hold the same socket number, since the
// kernel reuses a closed descriptor's number, and OfSocket then picks the one that logged on last.
std::atomic<std::uint64_t>& LogonCount() {
  static std::atomic<std::uint64_t> count{0};
  return count;
}

// Returns nullptr for a handle no registered session owns, such as the stopper connection's.
MysqlSession* FindSession(const MYSQL* mysql) {
  const std::lock_guard lock(RegistryMutex());
  for (MysqlSession* session : Registry())
    if (session->Handle() == mysql) return session;
  return nullptr;
}

/// The client library's wait for a socket, as it would wait itself, for connections that are not
/// a session's (the one that stops a statement).
int PlainWait(int socket, bool isRead, int timeoutMs) {
  // Each retry after EINTR waits the whole timeout again. A timeout sets errno to ETIMEDOUT, so
  // the client library reports it as one.
  pollfd polled{socket, static_cast<short>(isRead ? POLLIN : POLLOUT), 0};
  int ready = 0;
  do ready = poll(&polled, 1, timeoutMs);
  while (ready < 0 && errno == EINTR);
  if (ready == 0) errno = ETIMEDOUT;
  return ready;
}

int WaitForSocket(my_socket socket, my_bool isRead, int timeoutMs) {
  // During a logon the socket is not yet recorded in any session, so the session logging on in
  // this thread takes the wait.
  MysqlSession* session = tLoggingOn ? tLoggingOn : MysqlSession::OfSocket(static_cast<int>(socket));
  if (session) return session->WaitIo(static_cast<int>(socket), isRead != 0, timeoutMs);
  return PlainWait(static_cast<int>(socket), isRead != 0, timeoutMs);
}

std::string Endpoint(const ConnectionSettings& settings) {
  // A port of zero or less falls back to MYSQL_PORT, so the message names the port actually
  // dialled.
  return settings.server + ":" + std::to_string(settings.port > 0 ? settings.port : MYSQL_PORT);
}

} // namespace

int ConnectTimeoutSeconds(int networkTimeout) {
  // A positive network timeout can only shorten the logon limit; zero or less leaves
  // kConnectTimeoutSeconds.
  return networkTimeout > 0 ? std::min(networkTimeout, kConnectTimeoutSeconds) : kConnectTimeoutSeconds;
}

MysqlSession* MysqlSession::OfSocket(int socket) {
  const std::lock_guard lock(RegistryMutex());
  MysqlSession* found = nullptr;
  for (MysqlSession* session : Registry())
    if (session->socket_ == socket && (!found || session->loggedOnAt_ > found->loggedOnAt_)) found = session;
  return found;
}

bool MysqlSession::LogOn(const std::function<bool()>& connect) {
  connecting_ = true;
  // The outer value is restored afterwards, so a logon nested in another's connect hands the waits
  // back to the outer session.
  MysqlSession* const outer = std::exchange(tLoggingOn, this);
  const bool connected = connect();
  tLoggingOn = outer;
  connecting_ = false;
  if (connected) {
    // Only a successful logon records the socket and a new stamp; a failed one leaves the session
    // unfindable by socket.
    socket_ = static_cast<int>(mysql_get_socket(mysql_.get()));
    loggedOnAt_ = ++LogonCount();
  }
  return connected;
}

MysqlSession::Registration::Registration(MysqlSession* session) : session_(session) {
  const std::lock_guard lock(RegistryMutex());
  Registry().push_back(session_);
}

MysqlSession::Registration::~Registration() {
  const std::lock_guard lock(RegistryMutex());
  auto& sessions = Registry();
  sessions.erase(std::remove(sessions.begin(), sessions.end(), session_), sessions.end());
}

std::string MessageWithLossNote(MYSQL* mysql, const char* message) {
  MysqlSession* session = FindSession(mysql);
  const std::string note = session ? session->TakeLossNote() : std::string();
  // With no session or no note, the library's message goes out as it is.
  return note.empty() ? std::string(message) : note + " " + message;
}

void MysqlSession::SetNetworkLimits() {
  MYSQL* m = mysql_.get();
  // The logon limit is always set; read and write limits only when NetworkTimeout is positive,
  // otherwise the library's own apply.
  const unsigned int connectLimit = static_cast<unsigned int>(ConnectTimeoutSeconds(settings_.networkTimeout));
  mysql_optionsv(m, MYSQL_OPT_CONNECT_TIMEOUT, &connectLimit);
  if (settings_.networkTimeout > 0) {
    const unsigned int limit = static_cast<unsigned int>(settings_.networkTimeout);
    mysql_optionsv(m, MYSQL_OPT_READ_TIMEOUT, &limit);
    mysql_optionsv(m, MYSQL_OPT_WRITE_TIMEOUT, &limit);
  }
  // Every wait of the blocking calls comes through here, so that a stop is heard in them too.
  mysql_optionsv(m, MARIADB_OPT_IO_WAIT, reinterpret_cast<const void*>(&WaitForSocket));
}

void MysqlSession::KeepAlive() const {
  const int socket = static_cast<int>(mysql_get_socket(mysql_.get()));
  // A handle with no socket yet gets no keep-alive. With these settings a silent peer is dropped
  // after about 60 + 6 × 10 = 120 seconds.
  if (socket < 0) return;
  const int on = 1;
  setsockopt(socket, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
  setsockopt(socket, IPPROTO_TCP, TCP_KEEPIDLE, &kKeepAliveIdle, sizeof kKeepAliveIdle);
  setsockopt(socket, IPPROTO_TCP, TCP_KEEPINTVL, &kKeepAliveInterval, sizeof kKeepAliveInterval);
  setsockopt(socket, IPPROTO_TCP, TCP_KEEPCNT, &kKeepAliveProbes, sizeof kKeepAliveProbes);
}

void MysqlSession::NoteLoss(std::string note) { lossNote_ = std::move(note); }

void MysqlSession::NoteTimeout() {
  // The message names the limit that was running: the logon limit while connecting, NetworkTimeout
  // after.
  const int seconds = connecting_ ? ConnectTimeoutSeconds(settings_.networkTimeout) : settings_.networkTimeout;
  NoteLoss("The MySQL server at " + Endpoint(settings_) + " stopped answering: nothing came for " +
           std::to_string(seconds) + " seconds" + (connecting_ ? " while logging on." : " (NetworkTimeout in conf.ini)."));
}

bool MysqlSession::GiveUpWaiting(std::optional<Clock::time_point>& stopSeen) {
  if (wait_) wait_();
  if (!stopWaiting_ || !stopWaiting_()) {
    stopSeen.reset();
    return false;
  }
  const auto now = Clock::now();
  // The first step that sees the stop starts the grace, and any step without a stop clears it.
  // Only a stop still asked for kStopGraceMs later ends the wait, which gives the server time to
  // answer the stop first.
  if (!stopSeen) stopSeen = now;
  if (now - *stopSeen < std::chrono::milliseconds(kStopGraceMs)) return false;
  NoteLoss("The wait for the MySQL server at " + Endpoint(settings_) +
           " was given up on a stop: the connection was closed.");
  return true;
}

int MysqlSession::WaitIo(int socket, bool isRead, int timeoutMs) {
  pollfd polled{socket, static_cast<short>(isRead ? POLLIN : POLLOUT), 0};
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  std::optional<Clock::time_point> stopSeen;
  for (;;) {
    // The wait is cut into steps so that the hooks run between them; a negative timeoutMs waits
    // with no deadline. The last step shrinks to the time left, so with 30 ms left the poll waits
    // 30 ms.
    int step = kWaitStepMs;
    if (timeoutMs >= 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) {
        NoteTimeout();
        errno = ETIMEDOUT;
        return 0;
      }
      step = static_cast<int>(std::min<long long>(step, left));
    }
    const int ready = poll(&polled, 1, step);
    // Readiness or a real error goes back to the library; a quiet step or EINTR waits on.
    if (ready > 0 || (ready < 0 && errno != EINTR)) return ready;
    if (GiveUpWaiting(stopSeen)) {
      // Shut rather than closed: the library still owns the descriptor, and its read or write now
      // fails at once with ECONNABORTED.
      shutdown(socket, SHUT_RDWR);
      errno = ECONNABORTED;
      return -1;
    }
  }
}

} // namespace dac::detail
