#pragma once

#include "support/TempDir.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace testsupport {

/// Points XDG_CONFIG_HOME at a fresh temporary folder for its lifetime, so the settings
/// folder of the application is "<folder>/Lithomere/"; the old value comes back after.
class ConfigHome {
public:
  ConfigHome() {
    if (const char* old = std::getenv(kVariable)) saved_ = old;
    ::setenv(kVariable, dir_.Path().c_str(), 1);
  }
  ~ConfigHome() {
    if (saved_)
      ::setenv(kVariable, saved_->c_str(), 1);
    else
      ::unsetenv(kVariable);
  }
  ConfigHome(const ConfigHome&) = delete;
  ConfigHome& operator=(const ConfigHome&) = delete;

  /// The application's settings folder with its trailing "/".
  std::string AppFolder() const { return dir_.Path().string() + "/Lithomere/"; }

private:
  static constexpr const char* kVariable = "XDG_CONFIG_HOME";
  TempDir dir_;
  std::optional<std::string> saved_;
};

} // namespace testsupport
