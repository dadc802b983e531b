/*
 * Runs a throwaway MariaDB through scripts/test-services.sh, pointed at a fresh temporary state
 * folder. The constructor starts it and reads the accounts the script writes to the folder's env
 * file. Stop, Resume and destruction run the matching script commands, each through Run, which
 * passes the folder in LITHOMERE_SERVICES_DIR.
 */
#include "support/PrivateMariadb.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>

namespace testsupport {
namespace {

std::filesystem::path NewStateFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "lithomere-private-mariadb-XXXXXX").string();
  // mkdtemp replaces the trailing XXXXXX in place, so pattern then names the created folder.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a folder for a private MariaDB");
  return pattern;
}

} // namespace

PrivateMariadb::PrivateMariadb() : state_(NewStateFolder()) {
  try {
    Run("mariadb-start");
  } catch (...) {
    // Whatever part of it started goes again.
    try {
      Run("mariadb-remove");
    } catch (const std::exception&) {}
    // The start failure, not any removal failure, reaches the caller.
    throw;
  }
  const auto values = ReadServicesFile((state_ / "env").string());
  const auto value = [&](const std::string& name) {
    const auto it = values.find(name);
    // A missing key fails construction with its name instead of yielding an empty value.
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
  // The log sits beside the state folder, not in it, and is deleted once read.
  const std::string log = state_.string() + ".log";
  const std::string line = "LITHOMERE_SERVICES_DIR='" + state_.string() +
                           "' '" LITHOMERE_SOURCE_DIR "/scripts/test-services.sh' " + command + " >'" + log + "' 2>&1";
  const int status = std::system(line.c_str());
  std::ifstream in(log);
  const std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(log);
  if (status != 0) throw std::runtime_error("test-services.sh " + command + " failed:\n" + output);
}

} // namespace testsupport
