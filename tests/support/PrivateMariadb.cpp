#include "support/PrivateMariadb.h"

#include <cstdlib>
#include <iostream>
#include <stdexcept>

namespace testsupport {
namespace {

std::filesystem::path NewStateFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "lithomere-private-mariadb-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a folder for a private MariaDB");
  return pattern;
}

} // namespace

PrivateMariadb::PrivateMariadb() : state_(NewStateFolder()) {
  Run("mariadb-start");
  const auto values = ReadServicesFile((state_ / "env").string());
  const auto value = [&](const std::string& name) {
    const auto it = values.find(name);
    if (it == values.end()) throw std::runtime_error("the private MariaDB wrote no " + name);
    return it->second;
  };
  const std::string host = value("LITHOMERE_MYSQL_HOST");
  const int port = std::stoi(value("LITHOMERE_MYSQL_PORT"));
  user_ = {host, port, value("LITHOMERE_MYSQL_USER"), value("LITHOMERE_MYSQL_PASSWORD")};
  admin_ = {host, port, value("LITHOMERE_MYSQL_ADMIN_USER"), value("LITHOMERE_MYSQL_ADMIN_PASSWORD")};
}

PrivateMariadb::~PrivateMariadb() {
  try {
    Run("mariadb-remove");
  } catch (const std::exception& e) {
    std::cerr << "could not remove the private MariaDB in " << state_ << ": " << e.what() << "\n";
  }
}

void PrivateMariadb::Stop() { Run("mariadb-stop"); }

void PrivateMariadb::Resume() { Run("mariadb-resume"); }

void PrivateMariadb::Run(const std::string& command) const {
  const std::string line = "LITHOMERE_SERVICES_DIR='" + state_.string() +
                           "' '" LITHOMERE_SOURCE_DIR "/scripts/test-services.sh' " + command + " >/dev/null";
  if (std::system(line.c_str()) != 0) throw std::runtime_error("test-services.sh " + command + " failed");
}

} // namespace testsupport
