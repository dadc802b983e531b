#pragma once

#include <map>
#include <string>

namespace testsupport {

/// Addresses and credentials of the private services that scripts/test-services.sh starts.
/// They come from the environment, or else from the file the script writes
/// (LITHOMERE_SERVICES_ENV, by default /tmp/lithomere-services/env). A missing value
/// throws with a message that says how to start the services: tests fail, never skip.
std::string ServiceValue(const std::string& name);
/// The values of a settings file that scripts/test-services.sh wrote, by name.
std::map<std::string, std::string> ReadServicesFile(const std::string& path);

struct MysqlServer {
  std::string host;
  int port = 0;
  std::string user;
  std::string password;
};

/// The low-privilege account: what the product's users log on with.
MysqlServer MysqlUser();
/// The administrative account: for fixtures that create schemas and grant rights.
MysqlServer MysqlAdmin();

struct SshServer {
  std::string host;
  int port = 0;
  std::string user;
  std::string password;
};

SshServer Ssh();

} // namespace testsupport
