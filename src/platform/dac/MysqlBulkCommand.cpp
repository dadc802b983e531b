#include "platform/dac/MysqlBulkCommand.h"

#include "platform/dac/Params.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace dac::detail {
namespace {

constexpr unsigned char kBulkExecute = 0xfa;
/// The command carries the parameter types ahead of the rows.
constexpr std::uint16_t kSendTypes = 128;
constexpr char kIndicatorNone = 0;
constexpr char kIndicatorNull = 1;
constexpr std::size_t kHeaderBytes = 4;
/// The longest payload one packet carries; a command that would go on in further packets is
/// left to the client library.
constexpr std::size_t kMaxPayload = 0xffffff;

/// An integer in bytes bytes, least significant first.
void PutInteger(std::string& out, std::uint64_t value, int bytes) {
  char little[8];
  for (int i = 0; i < bytes; ++i) little[i] = static_cast<char>((value >> (8 * i)) & 0xff);
  out.append(little, static_cast<std::size_t>(bytes));
}

/// A length as the protocol's length-encoded integer.
void PutLength(std::string& out, std::uint64_t length) {
  if (length < 251) return out.push_back(static_cast<char>(length));
  if (length < (1U << 16)) {
    out.push_back(static_cast<char>(0xfc));
    return PutInteger(out, length, 2);
  }
  if (length < (1U << 24)) {
    out.push_back(static_cast<char>(0xfd));
    return PutInteger(out, length, 3);
  }
  out.push_back(static_cast<char>(0xfe));
  PutInteger(out, length, 8);
}

/// The value in the binary protocol's form of its kind, after its indicator.
void PutValue(std::string& out, const Value& value) {
  if (value.IsNull()) return out.push_back(kIndicatorNull);
  out.push_back(kIndicatorNone);
  switch (value.kind) {
  case Value::Kind::Text:
  case Value::Kind::Bytes: {
    const std::string_view bytes = value.Bytes();
    PutLength(out, bytes.size());
    out.append(bytes);
    break;
  }
  case Value::Kind::Int64:
    PutInteger(out, static_cast<std::uint64_t>(value.int64), 8);
    break;
  case Value::Kind::Float:
    PutInteger(out, std::bit_cast<std::uint64_t>(value.number), 8);
    break;
  case Value::Kind::Boolean:
    out.push_back(value.boolean ? 1 : 0);
    break;
  case Value::Kind::Null:
    break;
  }
}

} // namespace

enum_field_types ArrayKind::Type() const {
  switch (kind_) {
  case Value::Kind::Bytes:
    return MYSQL_TYPE_BLOB;
  case Value::Kind::Int64:
    return MYSQL_TYPE_LONGLONG;
  case Value::Kind::Float:
    return MYSQL_TYPE_DOUBLE;
  case Value::Kind::Boolean:
    return MYSQL_TYPE_TINY;
  case Value::Kind::Null:
  case Value::Kind::Text:
    break;
  }
  // A column of NULLs only goes as text.
  return MYSQL_TYPE_STRING;
}

bool MysqlBulkCommand::Build(unsigned long statementId, const std::vector<std::size_t>& placeholders,
                             const Params& params, std::size_t first, std::size_t count, std::size_t maxPacket) {
  count_ = 0;
  wire_.clear();
  wire_.append(kHeaderBytes, '\0');
  wire_.push_back(static_cast<char>(kBulkExecute));
  PutInteger(wire_, statementId, 4);
  PutInteger(wire_, kSendTypes, 2);
  // The types go first but are known only once every element was seen: their room is kept.
  const std::size_t typesAt = wire_.size();
  wire_.append(2 * placeholders.size(), '\0');
  std::vector<const Param*> columns;
  columns.reserve(placeholders.size());
  for (std::size_t p : placeholders) columns.push_back(&params[p]);
  std::vector<ArrayKind> kinds(columns.size());
  for (std::size_t row = first; row < first + count; ++row) {
    for (std::size_t c = 0; c < columns.size(); ++c) {
      const Value& value = columns[c]->Element(row);
      if (!kinds[c].Take(value)) return false;
      PutValue(wire_, value);
    }
    if (wire_.size() - kHeaderBytes > std::min(maxPacket, kMaxPayload - 1)) return false;
  }
  for (std::size_t c = 0; c < kinds.size(); ++c) wire_[typesAt + 2 * c] = static_cast<char>(kinds[c].Type());
  Frame();
  count_ = count;
  return true;
}

void MysqlBulkCommand::Frame() {
  const std::size_t payload = wire_.size() - kHeaderBytes;
  for (std::size_t i = 0; i < 3; ++i) wire_[i] = static_cast<char>((payload >> (8 * i)) & 0xff);
  wire_[3] = 0;
}

} // namespace dac::detail
