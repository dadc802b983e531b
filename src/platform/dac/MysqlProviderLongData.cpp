#include "platform/dac/MysqlProvider.h"

#include "platform/dac/Params.h"

#include <algorithm>

namespace dac::detail {
namespace {

/// The size of those parts: the client library copies each into a packet of its own.
constexpr std::size_t kLongValuePart = std::size_t{1} << 20;
/// Room in a part's packet for the command, statement id and parameter number.
constexpr std::size_t kLongPartReserve = 64;

bool IsLong(const MYSQL_BIND& bind) {
  return (bind.buffer_type == MYSQL_TYPE_STRING || bind.buffer_type == MYSQL_TYPE_BLOB) &&
         bind.buffer_length >= kLongValueBytes;
}

[[noreturn]] void RaiseLongData(MysqlSession& session, MYSQL_STMT* stmt, const std::string& sql) {
  // A part travels without a reply: nothing of the statement ran, so no commit is in doubt.
  if (mysql_stmt_errno(stmt) != 0) RaiseMysqlStatement(stmt, sql);
  RaiseMysql(session.Handle(), sql);
}

} // namespace

void SendLongValues(MysqlSession& session, MYSQL_STMT* stmt, const std::vector<MYSQL_BIND>& binds,
                    const std::string& sql) {
  const std::size_t packet = session.MaxPacket();
  const std::size_t part = packet > 2 * kLongPartReserve ? std::min(kLongValuePart, packet - kLongPartReserve)
                                                          : kLongPartReserve;
  for (std::size_t i = 0; i < binds.size(); ++i) {
    if (!IsLong(binds[i])) continue;
    const char* data = static_cast<const char*>(binds[i].buffer);
    const std::size_t size = binds[i].buffer_length;
    for (std::size_t sent = 0; sent < size; sent += part)
      if (mysql_stmt_send_long_data(stmt, static_cast<unsigned>(i), data + sent, std::min(part, size - sent)) != 0)
        RaiseLongData(session, stmt, sql);
  }
}

} // namespace dac::detail
