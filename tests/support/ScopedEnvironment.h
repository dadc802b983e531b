#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace testsupport {

/// Sets an environment variable for its lifetime; the old value (or its absence) comes back after.
class ScopedEnvironmentValue {
public:
  ScopedEnvironmentValue(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnvironmentValue() {
    if (saved_)
      ::setenv(name_, saved_->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  ScopedEnvironmentValue(const ScopedEnvironmentValue&) = delete;
  ScopedEnvironmentValue& operator=(const ScopedEnvironmentValue&) = delete;

private:
  const char* name_;
  std::optional<std::string> saved_;
};

} // namespace testsupport
