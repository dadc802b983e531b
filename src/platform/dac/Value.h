#pragma once

#include "platform/dac/FieldType.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace dac {

/// One parameter value (or one element of a parameter array). Text and bytes are held as
/// byte-exact strings; assigning copies into the string's storage, so a batch refilled row
/// after row does not allocate again. Storage beyond kKeptCapacity is given back when the
/// value becomes NULL, so one large value does not stay held for the rest of a run. A large
/// value may instead refer to bytes its caller holds (ReferText, ReferBytes): they are read,
/// never copied, and must stay valid and unchanged until the value is set again or used no more.
struct Value {
  static constexpr std::size_t kKeptCapacity = 4096;

  enum class Kind { Null, Text, Int64, Float, Boolean, Bytes };

  Kind kind = Kind::Null;
  /// Beside kind, where it takes no room of its own: a statement's parameter arrays hold many
  /// thousands of values, walked one by one as they are filled and sent.
  bool boolean = false;
  std::string text; ///< Text and Bytes the value holds itself
  /// Text and Bytes held by the caller; null when the value holds its own.
  std::string_view referred;
  std::int64_t int64 = 0;
  double number = 0;

  bool IsNull() const { return kind == Kind::Null; }
  /// The bytes of a Text or Bytes value, wherever they are held.
  std::string_view Bytes() const { return referred.data() ? referred : std::string_view(text); }
  void SetNull() {
    kind = Kind::Null;
    referred = {};
    if (text.capacity() > kKeptCapacity) std::string().swap(text);
  }
  void SetText(std::string_view value) {
    kind = Kind::Text;
    referred = {};
    text.assign(value);
  }
  void SetBytes(std::string_view value) {
    kind = Kind::Bytes;
    referred = {};
    text.assign(value);
  }
  void ReferText(std::string_view value) { Refer(Kind::Text, value); }
  void ReferBytes(std::string_view value) { Refer(Kind::Bytes, value); }
  void SetInt64(std::int64_t value) {
    kind = Kind::Int64;
    referred = {};
    int64 = value;
  }
  void SetFloat(double value) {
    kind = Kind::Float;
    referred = {};
    number = value;
  }
  void SetBoolean(bool value) {
    kind = Kind::Boolean;
    referred = {};
    boolean = value;
  }
  /// A date-time value is sent as the text the column's type reads (see DateTimeText).
  void SetDateTime(double value, FieldType type);

private:
  void Refer(Kind to, std::string_view value) {
    kind = to;
    // An empty view of no bytes would read as "holds its own": it refers to an empty text instead.
    referred = value.data() ? value : std::string_view("", 0);
    if (text.capacity() > kKeptCapacity) std::string().swap(text);
  }
};

} // namespace dac
