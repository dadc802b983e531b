#pragma once

// Internal to the MySQL provider: the bulk command (COM_STMT_BULK_EXECUTE) as we build it
// ourselves. Built while the server still runs the command sent before, it goes out the moment
// that command's reply is read, instead of the server waiting for the client library to build it.

#include "platform/dac/MysqlProvider.h"

#include <string>
#include <string_view>
#include <vector>

namespace dac::detail {

/// What one parameter's elements go as in a bulk array, learnt element by element: one buffer
/// type for all of them, NULLs aside (a column of NULLs only goes as text), and none so large
/// that it must go ahead of its statement, which a bulk array, sent as one packet, cannot do.
class ArrayKind {
public:
  /// Takes one more element; false once the elements taken cannot go as one array.
  bool Take(const Value& value) {
    if (value.IsNull()) return true;
    if (IsLongValue(value) || (kind_ != Value::Kind::Null && kind_ != value.kind)) return false;
    kind_ = value.kind;
    return true;
  }
  /// The native buffer type of the elements taken.
  enum_field_types Type() const;

private:
  Value::Kind kind_ = Value::Kind::Null;
};

/// A bulk command running one prepared statement over parameter arrays, as the packets that
/// carry it on the wire.
class MysqlBulkCommand final : public BuiltArray {
public:
  /// Builds the command running statement statementId over elements first..first+count-1 of the
  /// placeholders' parameters. False when they cannot go as one array (see ArrayKind), or the
  /// command would be longer than maxPacket, the server's limit, or than one packet carries.
  bool Build(unsigned long statementId, const std::vector<std::size_t>& placeholders, const Params& params,
             std::size_t first, std::size_t count, std::size_t maxPacket);
  /// The command's packet, header included.
  std::string_view Wire() const { return wire_; }
  /// The elements it runs over.
  std::size_t Count() const { return count_; }
  /// The statement object it was built for, which alone may send it.
  const void* Builder() const { return builder_; }
  void SetBuilder(const void* builder) { builder_ = builder; }

private:
  std::string wire_;
  std::size_t count_ = 0;
  const void* builder_ = nullptr;
};

} // namespace dac::detail
