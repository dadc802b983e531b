/*
 * Keeps named loggers in one function-local vector, searched in order with names compared ignoring
 * ASCII case.
 */
#include "base/log/Log.h"

#include "platform/rtl/Convert.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::string_view kDefaultLoggerName = "Global";

struct TRegisteredLogger {
  std::string Name;
  // Each logger lives behind a unique_ptr, so growing the vector moves only pointers and
  // references already handed out stay valid.
  std::unique_ptr<TLogger> Logger;
};

std::vector<TRegisteredLogger>& Registry() {
  static std::vector<TRegisteredLogger> registry;
  return registry;
}

} // namespace

TLogger& TLog::GetLogger(std::string_view name) {
  auto& registry = Registry();
  for (const auto& entry : registry)
    if (rtl::SameText(entry.Name, name)) return *entry.Logger;
  registry.push_back({std::string(name), std::make_unique<TLogger>()});
  return *registry.back().Logger;
}

TLogger& TLog::GetDefaultLogger() { return GetLogger(kDefaultLoggerName); }
