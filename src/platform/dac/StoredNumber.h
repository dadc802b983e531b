#pragma once

#include <cstdint>

namespace dac {

/// The number a source stored for a value, beside the value's text: an integer, or a finite
/// double whose text is the shortest that reads back as it. A value stored as text, bytes or
/// NULL, or read from a source that does not tell, has none; its text is all there is.
struct StoredNumber {
  enum class Kind { None, Integer, Float };

  Kind kind = Kind::None;
  std::int64_t integer = 0;
  double real = 0;
};

} // namespace dac
