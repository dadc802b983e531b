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
/// value becomes NULL, so one large value does not stay held for the rest of a run.
struct Value {
  static constexpr std::size_t kKeptCapacity = 4096;

  enum class Kind { Null, Text, Int64, Float, Boolean, Bytes };

  Kind kind = Kind::Null;
  std::string text; ///< Text and Bytes
  std::int64_t int64 = 0;
  double number = 0;
  bool boolean = false;

  bool IsNull() const { return kind == Kind::Null; }
  void SetNull() {
    kind = Kind::Null;
    if (text.capacity() > kKeptCapacity) std::string().swap(text);
  }
  void SetText(std::string_view value) {
    kind = Kind::Text;
    text.assign(value);
  }
  void SetBytes(std::string_view value) {
    kind = Kind::Bytes;
    text.assign(value);
  }
  void SetInt64(std::int64_t value) {
    kind = Kind::Int64;
    int64 = value;
  }
  void SetFloat(double value) {
    kind = Kind::Float;
    number = value;
  }
  void SetBoolean(bool value) {
    kind = Kind::Boolean;
    boolean = value;
  }
  /// A date-time value is sent as the text the column's type reads (see DateTimeText).
  void SetDateTime(double value, FieldType type);
};

} // namespace dac
