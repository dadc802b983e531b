/*
 * Builds the version texts by joining the parts from AppVersion.h with dots.
 */
#include "base/AppVersion.h"

std::string GetAppVersion() { return std::string(kVersionMajor) + "." + std::string(kVersionMinor); }

std::string GetFullAppVersion() {
  return GetAppVersion() + "." + std::string(kVersionRelease) + "." + std::string(kVersionBuild);
}
