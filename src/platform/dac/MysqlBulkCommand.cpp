#include "platform/dac/MysqlBulkCommand.h"

#include "platform/dac/Params.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

namespace dac::detail {
namespace {

constexpr unsigned char kBulkExecute = 0xfa;
/// The command carries the parameter types ahead of the rows.
constexpr std::uint16_t kSendTypes = 128;
constexpr char kIndicatorNone = 0;
constexpr char kIndicatorNull = 1;

/// The bytes of the protocol's length-encoded integer for a length.
std::size_t LengthBytes(std::uint64_t length) {
  if (length < 251) return 1;
  if (length < (1U << 16)) return 3;
  if (length < (1U << 24)) return 4;
  return 9;
}

/// The bytes a value takes in the command: its indicator, and its data unless it is NULL.
std::size_t WireBytes(const Value& value) {
  switch (value.kind) {
  case Value::Kind::Null:
    return 1;
  case Value::Kind::Text:
  case Value::Kind::Bytes: {
    const std::size_t size = value.Bytes().size();
    return 1 + LengthBytes(size) + size;
  }
  case Value::Kind::Int64:
  case Value::Kind::Float:
    return 9;
  case Value::Kind::Boolean:
    return 2;
  }
  return 1;
}

/// Writes the protocol's integers and values into room sized for them beforehand.
class WireWriter {
public:
  explicit WireWriter(char* at) : at_(at) {}
  char* At() const { return at_; }

  /// An integer in bytes bytes, least significant first.
  void Integer(std::uint64_t value, int bytes) { at_ = PutWireInteger(at_, value, bytes); }

  /// The value in the binary protocol's form of its kind, after its indicator.
  void Put(const Value& value) {
    if (value.IsNull()) {
      *at_++ = kIndicatorNull;
      return;
    }
    *at_++ = kIndicatorNone;
    switch (value.kind) {
    case Value::Kind::Text:
    case Value::Kind::Bytes: {
      const std::string_view bytes = value.Bytes();
      Length(bytes.size());
      std::memcpy(at_, bytes.data(), bytes.size());
      at_ += bytes.size();
      break;
    }
    case Value::Kind::Int64:
      Integer(static_cast<std::uint64_t>(value.int64), 8);
      break;
    case Value::Kind::Float:
      Integer(std::bit_cast<std::uint64_t>(value.number), 8);
      break;
    case Value::Kind::Boolean:
      *at_++ = value.boolean ? 1 : 0;
      break;
    case Value::Kind::Null:
      break;
    }
  }

private:
  /// A length as the protocol's length-encoded integer.
  void Length(std::uint64_t length) {
    if (length < 251) return Integer(length, 1);
    if (length < (1U << 16)) {
      *at_++ = static_cast<char>(0xfc);
      return Integer(length, 2);
    }
    if (length < (1U << 24)) {
      *at_++ = static_cast<char>(0xfd);
      return Integer(length, 3);
    }
    *at_++ = static_cast<char>(0xfe);
    Integer(length, 8);
  }

  char* at_;
};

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
  // Parameter by parameter, each walking its own array in order, as a wide row's values lie in
  // as many arrays: first to learn the kinds and where each row begins, then to write the rows.
  std::vector<const Param*> columns;
  columns.reserve(placeholders.size());
  for (std::size_t p : placeholders) columns.push_back(&params[p]);
  std::vector<ArrayKind> kinds(columns.size());
  std::vector<std::size_t> rowAt(count, 0);
  for (std::size_t c = 0; c < columns.size(); ++c)
    for (std::size_t i = 0; i < count; ++i) {
      const Value& value = columns[c]->Element(first + i);
      if (!kinds[c].Take(value)) return false;
      rowAt[i] += WireBytes(value);
    }
  const std::size_t head = kPacketHeaderBytes + 1 + 4 + 2 + 2 * columns.size();
  std::size_t size = head;
  for (std::size_t& at : rowAt) size += std::exchange(at, size);
  // A command that would go on in further packets is left to the client library.
  if (size - kPacketHeaderBytes > std::min(maxPacket, kMaxPacketPayload - 1)) return false;

  wire_.resize(size);
  WireWriter header(wire_.data());
  header.Integer(size - kPacketHeaderBytes, 3);
  header.Integer(0, 1);
  header.Integer(kBulkExecute, 1);
  header.Integer(statementId, 4);
  header.Integer(kSendTypes, 2);
  for (const ArrayKind& kind : kinds) {
    header.Integer(kind.Type(), 1);
    header.Integer(0, 1);
  }
  for (std::size_t c = 0; c < columns.size(); ++c)
    for (std::size_t i = 0; i < count; ++i) {
      WireWriter row(wire_.data() + rowAt[i]);
      row.Put(columns[c]->Element(first + i));
      rowAt[i] = static_cast<std::size_t>(row.At() - wire_.data());
    }
  count_ = count;
  return true;
}

} // namespace dac::detail
