#pragma once

#include "platform/dac/Connection.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace dactest {

/// A database of one engine for the behaviour both providers share; each test program
/// instantiates the shared suites with its own engine.
class Backend {
public:
  virtual ~Backend() = default;
  virtual dac::Connection& Connection() = 0;
  /// An identifier quoted for this engine, quote characters doubled.
  virtual std::string Quote(const std::string& name) const = 0;
  /// A column type that holds binary data of several MiB.
  virtual std::string BlobType() const = 0;
};

/// name between two quote characters, inner quote characters doubled.
inline std::string QuoteWith(const std::string& name, char quote) {
  std::string quoted(1, quote);
  for (char c : name) quoted += c == quote ? std::string(2, c) : std::string(1, c);
  return quoted + quote;
}

/// Binary test data holding every byte value.
inline std::string TestBytes(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
  return bytes;
}

using BackendFactory = std::function<std::unique_ptr<Backend>()>;

struct BackendParam {
  std::string name;
  BackendFactory make;
};

inline void PrintTo(const BackendParam& param, std::ostream* out) { *out << param.name; }

inline std::string BackendName(const testing::TestParamInfo<BackendParam>& info) { return info.param.name; }

} // namespace dactest
