#pragma once

#include "support/TempDir.h"

#include <cstdlib>
#include <optional>
#include <string>

/// Points the per-user settings folder at a fresh temporary folder for the life of the object,
/// so a test sees only the settings files it writes itself.
class ConfigHome {
public:
  ConfigHome() {
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) previous_ = old;
    setenv("XDG_CONFIG_HOME", dir_.Path().c_str(), 1);
  }
  ~ConfigHome() {
    if (previous_) setenv("XDG_CONFIG_HOME", previous_->c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
  }
  ConfigHome(const ConfigHome&) = delete;
  ConfigHome& operator=(const ConfigHome&) = delete;

  /// The application's folder inside it, with a trailing "/".
  std::string AppFolder() const { return dir_.File("Lithomere") + "/"; }

private:
  testsupport::TempDir dir_;
  std::optional<std::string> previous_;
};
