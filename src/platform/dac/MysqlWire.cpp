// Commands a MySQL session writes on its socket itself, and their replies: the client library
// builds a command only as it sends it, so one we build ahead goes this way; and it reads a reply
// only as it sends the command, so a prepare that travels behind a statement does too. Only where
// the socket carries the protocol as it is, and only between the library's own commands, once all
// their replies are read: the library then has nothing buffered that a reply of ours could meet.

#include "platform/dac/MysqlProvider.h"

#include <errmsg.h>
#include <mysqld_error.h>

#include <sys/socket.h>

#include <cerrno>
#include <cstdint>
#include <exception>

namespace dac::detail {
namespace {

constexpr unsigned char kQueryCommand = 0x03;
constexpr unsigned char kPrepareCommand = 0x16;
constexpr unsigned char kCloseStatementCommand = 0x19;
constexpr unsigned char kOkReply = 0x00;
constexpr unsigned char kEofReply = 0xfe;
constexpr unsigned char kErrorReply = 0xff;
/// The capability by which a client does without the end-of-list packets; the client library
/// may not name it, and a client that does not ask for it gets them.
constexpr unsigned long kDeprecateEofCapability = 1UL << 24;
/// An end-of-list packet is shorter than this; a longer one starting alike is data.
constexpr std::size_t kEofPayloadLimit = 9;
/// How much of what has arrived SkipPackets looks at at once.
constexpr std::size_t kSkipWindowBytes = 16384;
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

/// Moves size bytes through move, one send or recv of the bytes from an offset, waiting as the
/// client library waits while the socket is not ready; false when the peer closed, the
/// connection failed or the wait gave up.
template <typename Move>
bool MoveAll(MysqlSession& session, int socket, bool reading, std::size_t size, int timeoutMs, Move move) {
  for (std::size_t done = 0; done < size;) {
    const ssize_t moved = move(done, size - done);
    if (moved > 0) {
      done += static_cast<std::size_t>(moved);
      continue;
    }
    if (moved < 0 && errno == EINTR) continue;
    if (moved < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && session.WaitIo(socket, reading, timeoutMs) > 0)
      continue;
    return false;
  }
  return true;
}

/// Reads one packet's payload, never a byte beyond it; false when the connection failed or the
/// packet is not one a reply to a command fits in.
bool ReadPacket(MysqlSession& session, int socket, int timeoutMs, std::string& payload) {
  char header[kPacketHeaderBytes];
  const auto intoHeader = [&](std::size_t at, std::size_t size) { return recv(socket, header + at, size, MSG_DONTWAIT); };
  if (!MoveAll(session, socket, true, sizeof header, timeoutMs, intoHeader)) return false;
  const auto size = static_cast<std::size_t>(ReplyReader(std::string_view(header, sizeof header)).Integer(3));
  if (size == 0 || size >= kMaxPacketPayload) return false;
  payload.resize(size);
  const auto intoPayload = [&](std::size_t at, std::size_t part) {
    return recv(socket, payload.data() + at, part, MSG_DONTWAIT);
  };
  return MoveAll(session, socket, true, size, timeoutMs, intoPayload);
}

/// Skips count packets, never a byte beyond them. What has arrived is looked at in place and the
/// whole packets among it are taken by one read, so that a prepared statement's column and
/// parameter definitions cost a read or two, not two reads each; a packet larger than what has
/// arrived is read on its own. False as ReadPacket.
bool SkipPackets(MysqlSession& session, int socket, int timeoutMs, unsigned count) {
  std::string window(kSkipWindowBytes, '\0');
  while (count > 0) {
    const ssize_t seen = recv(socket, window.data(), window.size(), MSG_PEEK | MSG_DONTWAIT);
    if (seen == 0) return false;
    if (seen < 0) {
      if (errno == EINTR) continue;
      if ((errno == EAGAIN || errno == EWOULDBLOCK) && session.WaitIo(socket, true, timeoutMs) > 0) continue;
      return false;
    }
    const std::string_view arrived(window.data(), static_cast<std::size_t>(seen));
    std::size_t whole = 0;
    unsigned packets = 0;
    while (packets < count && whole + kPacketHeaderBytes <= arrived.size()) {
      const auto size = static_cast<std::size_t>(ReplyReader(arrived.substr(whole, kPacketHeaderBytes)).Integer(3));
      if (size == 0 || size >= kMaxPacketPayload) return false;
      if (whole + kPacketHeaderBytes + size > arrived.size()) break;
      whole += kPacketHeaderBytes + size;
      ++packets;
    }
    if (packets == 0) {
      std::string payload;
      if (!ReadPacket(session, socket, timeoutMs, payload)) return false;
      --count;
      continue;
    }
    const auto take = [&](std::size_t at, std::size_t part) {
      return recv(socket, window.data() + at, part, MSG_DONTWAIT);
    };
    if (!MoveAll(session, socket, true, whole, timeoutMs, take)) return false;
    count -= packets;
  }
  return true;
}

/// A command of one packet: its header, the command's code and body.
std::string CommandPacket(unsigned char command, std::string_view body) {
  std::string packet(kPacketHeaderBytes + 1, '\0');
  char* at = PutWireInteger(packet.data(), body.size() + 1, 3);
  PutWireInteger(at + 1, command, 1);
  return packet.append(body);
}

/// An error reply's number, SQLSTATE and message, after its first byte.
MysqlWireReply ErrorReply(ReplyReader reader) {
  MysqlWireReply reply;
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

} // namespace

bool MysqlSession::SpeaksPlainly() const {
  unsigned long capabilities = 0;
  mariadb_get_infov(mysql_.get(), MARIADB_CONNECTION_CLIENT_CAPABILITIES, &capabilities);
  return mysql_get_ssl_cipher(mysql_.get()) == nullptr && (capabilities & CLIENT_COMPRESS) == 0;
}

int MysqlSession::NetworkWaitMs() const { return settings_.networkTimeout > 0 ? settings_.networkTimeout * 1000 : -1; }

void MysqlSession::SendWire(std::string_view wire, const std::string& statement) {
  cancelled_ = false;
  const int socket = static_cast<int>(mysql_get_socket(mysql_.get()));
  const auto fromWire = [&](std::size_t at, std::size_t size) {
    return send(socket, wire.data() + at, size, MSG_NOSIGNAL | MSG_DONTWAIT);
  };
  if (socket >= 0 && MoveAll(*this, socket, false, wire.size(), NetworkWaitMs(), fromWire)) return;
  // A command cut short never runs: the server waits for the rest of its packet.
  if (socket >= 0) shutdown(socket, SHUT_RDWR);
  RaiseMysqlError(CR_SERVER_GONE_ERROR, MessageWithLossNote(mysql_.get(), kGoneText).c_str(), kUnknownState, statement,
                  false);
}

void MysqlSession::SendWireText(std::string_view sql) { SendWire(CommandPacket(kQueryCommand, sql), std::string(sql)); }

template <typename ReadOk>
MysqlWireReply MysqlSession::ReadWireReplyWith(ReadOk readOk) {
  const int socket = static_cast<int>(mysql_get_socket(mysql_.get()));
  std::string payload;
  if (socket >= 0 && ReadPacket(*this, socket, NetworkWaitMs(), payload)) {
    ReplyReader reader(std::string_view(payload).substr(1));
    const auto kind = static_cast<unsigned char>(payload[0]);
    if (kind == kErrorReply) return ErrorReply(reader);
    MysqlWireReply reply;
    if (kind == kOkReply && readOk(reader, reply)) return reply;
  }
  return LostWireReply(socket);
}

MysqlWireReply MysqlSession::ReadWireReply() {
  return ReadWireReplyWith([this](ReplyReader& reader, MysqlWireReply& reply) {
    reply.affected = reader.Length();
    const std::uint64_t insertId = reader.Length();
    const auto status = static_cast<unsigned>(reader.Integer(2));
    const auto warnings = static_cast<unsigned>(reader.Integer(2));
    if (reader.Short()) return false;
    // As the client library keeps them from any reply: what the session asks next reads them.
    MYSQL* mysql = mysql_.get();
    mysql->affected_rows = reply.affected;
    mysql->insert_id = insertId;
    mysql->server_status = status;
    mysql->warning_count = warnings;
    return true;
  });
}

MysqlWireReply MysqlSession::LostWireReply(int socket) {
  // Gone mid-reply, or a reply out of step with the command: the connection serves no more.
  if (socket >= 0) shutdown(socket, SHUT_RDWR);
  MysqlWireReply lost;
  lost.errorCode = CR_SERVER_LOST;
  lost.sqlState = kUnknownState;
  lost.message = kLostText;
  return lost;
}

bool MysqlSession::MayPrepareBehindSentText(std::string_view sql) const {
  return sentText_.pending && sentText_.wire && !abandoned_ && abandonedReplies_.empty() && sentBehind_.empty() && !sentArray_ &&
         !streaming_ && FitsOnePacket(sql) && RunsArraysInBulk();
}

std::optional<MysqlWirePrepared> MysqlSession::PrepareBehindSentText(const std::string& sql) {
  // A query asked to travel with the next statement lapses, as at any other command.
  sendWithNext_.clear();
  SendWire(CommandPacket(kPrepareCommand, sql), sql);
  ReadSentReply();
  MysqlWirePrepared prepared;
  const MysqlWireReply reply = ReadWirePrepareReply(prepared);
  CloseDeferred();
  if (sentText_.required && sentText_.failure) {
    if (reply.errorCode == 0) CloseWireStatement(prepared.id);
    RaiseRequiredFailure();
  }
  if (reply.errorCode == ER_UNSUPPORTED_PS) return std::nullopt;
  if (reply.errorCode != 0)
    RaiseMysqlError(reply.errorCode, MessageWithLossNote(mysql_.get(), reply.message.c_str()).c_str(),
                    reply.sqlState.c_str(), sql, false);
  return prepared;
}

MysqlWireReply MysqlSession::ReadWirePrepareReply(MysqlWirePrepared& prepared) {
  return ReadWireReplyWith([&](ReplyReader& reader, MysqlWireReply&) {
    prepared.id = static_cast<std::uint32_t>(reader.Integer(4));
    prepared.columns = static_cast<unsigned>(reader.Integer(2));
    prepared.params = static_cast<unsigned>(reader.Integer(2));
    return !reader.Short() && SkipDefinitions(prepared.params) && SkipDefinitions(prepared.columns);
  });
}

bool MysqlSession::SkipDefinitions(unsigned count) {
  if (count == 0) return true;
  const int socket = static_cast<int>(mysql_get_socket(mysql_.get()));
  if (!SkipPackets(*this, socket, NetworkWaitMs(), count)) return false;
  std::string payload;
  unsigned long capabilities = 0;
  mariadb_get_infov(mysql_.get(), MARIADB_CONNECTION_CLIENT_CAPABILITIES, &capabilities);
  if (capabilities & kDeprecateEofCapability) return true;
  return ReadPacket(*this, socket, NetworkWaitMs(), payload) && static_cast<unsigned char>(payload[0]) == kEofReply &&
         payload.size() < kEofPayloadLimit;
}

void MysqlSession::CloseWireStatement(std::uint32_t id) noexcept {
  std::string body(4, '\0');
  PutWireInteger(body.data(), id, 4);
  try {
    SendWire(CommandPacket(kCloseStatementCommand, body), "COM_STMT_CLOSE");
  } catch (const std::exception&) {
    // A connection that cannot take the close has lost the statement with itself.
  }
}

} // namespace dac::detail
