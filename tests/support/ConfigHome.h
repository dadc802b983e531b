#pragma once

#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

#include <string>

namespace testsupport {

/// Points XDG_CONFIG_HOME at a fresh temporary folder for its lifetime, so the settings
/// folder of the application is "<folder>/Lithomere/"; the old value comes back after.
class ConfigHome {
public:
  /// The application's settings folder with its trailing "/".
  std::string AppFolder() const { return dir_.Path().string() + "/Lithomere/"; }

private:
  TempDir dir_;
  ScopedEnvironmentValue value_{"XDG_CONFIG_HOME", dir_.Path().string()};
};

/// Points HOME at a fresh temporary folder for its lifetime, so that files the program reads from
/// the user's home (~/.ssh/known_hosts) are the test's own; the old value comes back after.
class UserHome {
public:
  std::string File(const std::string& name) const { return dir_.File(name); }

private:
  TempDir dir_;
  ScopedEnvironmentValue value_{"HOME", dir_.Path().string()};
};

} // namespace testsupport
