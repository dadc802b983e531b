// Commands a MySQL session writes on its socket itself, and their replies: the client library
// builds a command only as it sends it, so one we build ahead goes this way. Only where the
// socket carries the protocol as it is, and only between the library's own commands, once all
// their replies are read: the library then has nothing buffered that a reply of ours could meet.

#include "platform/dac/MysqlProvider.h"

#include <errmsg.h>

#include <sys/socket.h>

#include <cerrno>
#include <cstdint>

namespace dac::detail {
namespace {

constexpr std::size_t kHeaderBytes = 4;
constexpr std::uint64_t kMaxPayload = 0xffffff;
constexpr unsigned char kOkReply = 0x00;
constexpr unsigned char kErrorReply = 0xff;
/// The client library's texts for a connection found gone before a command, and lost during it.
constexpr const char* kGoneText = "Server has gone away";
constexpr const char* kLostText = "Lost connection to server during query";
constexpr const char* kUnknownState = "HY000";

/// Reads the protocol's integers and length-encoded integers from a reply, least significant
/// byte first; reading past the end gives zeros and marks the reply short.
class ReplyReader {
public:
  explicit ReplyReader(std::string_view bytes) : bytes_(bytes) {}
  std::uint64_t Integer(int size) {
    std::uint64_t value = 0;
    for (int i = 0; i < size; ++i) value |= static_cast<std::uint64_t>(Byte()) << (8 * i);
    return value;
  }
  std::uint64_t Length() {
    const unsigned char first = Byte();
    if (first < 0xfb) return first;
    if (first == 0xfc) return Integer(2);
    if (first == 0xfd) return Integer(3);
    return Integer(8);
  }
  std::string_view Rest() const { return bytes_.substr(std::min(at_, bytes_.size())); }
  bool Short() const { return at_ > bytes_.size(); }

private:
  unsigned char Byte() {
    const std::size_t at = at_++;
    return at < bytes_.size() ? static_cast<unsigned char>(bytes_[at]) : 0;
  }

  std::string_view bytes_;
  std::size_t at_ = 0;
};

} // namespace

bool MysqlSession::SpeaksPlainly() const {
  unsigned long capabilities = 0;
  mariadb_get_infov(mysql_.get(), MARIADB_CONNECTION_CLIENT_CAPABILITIES, &capabilities);
  return mysql_get_ssl_cipher(mysql_.get()) == nullptr && (capabilities & CLIENT_COMPRESS) == 0;
}

void MysqlSession::SendWire(std::string_view wire, const std::string& statement) {
  cancelled_ = false;
  const int socket = static_cast<int>(mysql_get_socket(mysql_.get()));
  const int timeoutMs = settings_.networkTimeout > 0 ? settings_.networkTimeout * 1000 : -1;
  while (!wire.empty()) {
    const ssize_t sent = socket < 0 ? -1 : send(socket, wire.data(), wire.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent > 0) {
      wire.remove_prefix(static_cast<std::size_t>(sent));
      continue;
    }
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && WaitIo(socket, false, timeoutMs) > 0) continue;
    // A command cut short never runs: the server waits for the rest of its packet.
    if (socket >= 0) shutdown(socket, SHUT_RDWR);
    RaiseMysqlError(CR_SERVER_GONE_ERROR, MessageWithLossNote(mysql_.get(), kGoneText).c_str(), kUnknownState,
                    statement, false);
  }
}

MysqlWireReply MysqlSession::ReadWireReply() {
  const int socket = static_cast<int>(mysql_get_socket(mysql_.get()));
  const int timeoutMs = settings_.networkTimeout > 0 ? settings_.networkTimeout * 1000 : -1;
  std::string packet;
  std::size_t wanted = kHeaderBytes;
  bool headerRead = false;
  while (socket >= 0 && packet.size() < wanted) {
    char buffer[4096];
    const ssize_t got = recv(socket, buffer, std::min(sizeof buffer, wanted - packet.size()), MSG_DONTWAIT);
    if (got > 0) {
      packet.append(buffer, static_cast<std::size_t>(got));
      if (!headerRead && packet.size() == kHeaderBytes) {
        headerRead = true;
        const auto size = ReplyReader(packet).Integer(3);
        // An OK or error reply always fits one packet.
        if (size >= kMaxPayload) break;
        wanted += static_cast<std::size_t>(size);
      }
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && WaitIo(socket, true, timeoutMs) > 0) continue;
    break;
  }
  MysqlWireReply reply;
  const bool whole = headerRead && packet.size() == wanted && wanted > kHeaderBytes;
  const auto kind = whole ? static_cast<unsigned char>(packet[kHeaderBytes]) : kOkReply;
  ReplyReader reader(std::string_view(packet).substr(std::min(packet.size(), kHeaderBytes + 1)));
  if (whole && kind == kErrorReply) {
    reply.errorCode = static_cast<unsigned>(reader.Integer(2));
    std::string_view rest = reader.Rest();
    reply.sqlState = kUnknownState;
    if (rest.size() >= 6 && rest[0] == '#') {
      reply.sqlState = std::string(rest.substr(1, 5));
      rest.remove_prefix(6);
    }
    reply.message = std::string(rest);
    return reply;
  }
  if (whole && kind == kOkReply) {
    reply.affected = reader.Length();
    const std::uint64_t insertId = reader.Length();
    const auto status = static_cast<unsigned>(reader.Integer(2));
    const auto warnings = static_cast<unsigned>(reader.Integer(2));
    if (!reader.Short()) {
      // As the client library keeps them from any reply: what the session asks next reads them.
      MYSQL* mysql = mysql_.get();
      mysql->affected_rows = reply.affected;
      mysql->insert_id = insertId;
      mysql->server_status = status;
      mysql->warning_count = warnings;
      return reply;
    }
  }
  // Gone mid-reply, or a reply out of step with the command: the connection serves no more.
  if (socket >= 0) shutdown(socket, SHUT_RDWR);
  reply = {};
  reply.errorCode = CR_SERVER_LOST;
  reply.sqlState = kUnknownState;
  reply.message = kLostText;
  return reply;
}

} // namespace dac::detail
