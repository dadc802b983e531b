/*
 * Looks up test service settings by name, first in the environment and then in a key=value file
 * that is read once per process. It builds MySQL and SSH connection records from those values. A
 * value that is missing or empty in both places throws.
 */
#include "support/TestServices.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <stdexcept>

namespace testsupport {
namespace {

std::map<std::string, std::string> ReadEnvFile() {
  const char* configured = std::getenv("LITHOMERE_SERVICES_ENV");
  return ReadServicesFile(configured ? configured : "/tmp/lithomere-services/env");
}

} // namespace

std::map<std::string, std::string> ReadServicesFile(const std::string& path) {
  // A file that cannot be opened gives an empty map, not an error.
  std::ifstream in(path);
  std::map<std::string, std::string> values;
  std::string line;
  while (std::getline(in, line)) {
    // A shell "export " prefix is stripped, so exported lines read like plain ones.
    if (line.rfind("export ", 0) == 0) line.erase(0, 7);
    const auto eq = line.find('=');
    // Lines without '=' are skipped; the key ends at the first '=', so a value may itself contain
    // '='.
    if (eq == std::string::npos) continue;
    std::string value = line.substr(eq + 1);
    // Single quotes are removed only when they wrap the whole value; a repeated key keeps its last
    // value.
    if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'') value = value.substr(1, value.size() - 2);
    values[line.substr(0, eq)] = value;
  }
  return values;
}

std::string ServiceValue(const std::string& name) {
  // The environment takes precedence over the file, and an empty variable counts as unset.
  if (const char* v = std::getenv(name.c_str()); v && *v) return v;
  // The static is filled on the first call only, so later changes to the file are not seen.
  static const auto fromFile = ReadEnvFile();
  if (auto it = fromFile.find(name); it != fromFile.end() && !it->second.empty()) return it->second;
  throw std::runtime_error(name + " is not set: the private test services are not running. "
                                  "Start them with `scripts/test-services.sh start` (./test.sh does it).");
}

namespace {
MysqlServer Mysql(const std::string& userKey, const std::string& passwordKey) {
  // std::stoi throws when the port text is not a number.
  return {ServiceValue("LITHOMERE_MYSQL_HOST"), std::stoi(ServiceValue("LITHOMERE_MYSQL_PORT")), ServiceValue(userKey),
          ServiceValue(passwordKey)};
}
} // namespace

MysqlServer MysqlUser() { return Mysql("LITHOMERE_MYSQL_USER", "LITHOMERE_MYSQL_PASSWORD"); }
MysqlServer MysqlAdmin() { return Mysql("LITHOMERE_MYSQL_ADMIN_USER", "LITHOMERE_MYSQL_ADMIN_PASSWORD"); }

SshServer Ssh() {
  return {ServiceValue("LITHOMERE_SSH_HOST"), std::stoi(ServiceValue("LITHOMERE_SSH_PORT")),
          ServiceValue("LITHOMERE_SSH_USER"), ServiceValue("LITHOMERE_SSH_PASSWORD")};
}

} // namespace testsupport
