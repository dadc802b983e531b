/*
 * Drives the ssh-keygen command-line tool through the shell for tests: making ed25519 key pairs,
 * reading fingerprints and key text from public key files, and hashing known-hosts files. Paths go
 * to the shell inside single quotes, and a failing command raises std::runtime_error.
 */
#include "support/KeyFingerprint.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace testsupport {
namespace {

// Single quotes keep a path with spaces as one shell word.
std::string Quoted(const std::string& path) { return "'" + path + "'"; }

std::string OutputOf(const std::string& command) {
  // pclose as deleter closes the pipe when the function returns; the command's exit status is not
  // checked here.
  const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) throw std::runtime_error("can not run: " + command);
  std::string output;
  char buffer[512];
  for (std::size_t count; (count = fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) output.append(buffer, count);
  return output;
}

void Run(const std::string& command) {
  if (std::system(command.c_str()) != 0) throw std::runtime_error("command failed: " + command);
}

} // namespace

std::string FingerprintOfKeyFile(const std::string& path) {
  // "256 SHA256:<base64> comment (ED25519)": the fingerprint is the second field, the type the last.
  std::istringstream line(OutputOf("ssh-keygen -lf " + Quoted(path)));
  std::vector<std::string> fields;
  for (std::string field; line >> field;) fields.push_back(field);
  // Fewer than three fields means ssh-keygen printed nothing usable, for example on an unreadable
  // file.
  if (fields.size() < 3) throw std::runtime_error("ssh-keygen -lf could not read " + path);
  // Taking the last field keeps a comment with spaces out of the result.
  return fields[1] + " " + fields.back();
}

std::string NewKeyFile(const std::string& path) {
  // Old files go first, as ssh-keygen asks before overwriting an existing key.
  std::filesystem::remove(path);
  std::filesystem::remove(path + ".pub");
  // -N '' gives an empty passphrase; -q keeps ssh-keygen quiet.
  Run("ssh-keygen -q -t ed25519 -N '' -f " + Quoted(path));
  return path + ".pub";
}

std::string KeyOfKeyFile(const std::string& path) {
  std::ifstream in(path);
  std::string type;
  std::string key;
  in >> type >> key;
  return type + " " + key;
}

void HashKnownHostsFile(const std::string& path) {
  Run("ssh-keygen -q -H -f " + Quoted(path) + " > /dev/null 2>&1");
  // ssh-keygen -H keeps the unhashed original as path.old.
  std::filesystem::remove(path + ".old");
}

} // namespace testsupport
