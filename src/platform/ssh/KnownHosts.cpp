/*
 * Reads and writes known-hosts files. Find turns host and port into the canonical name, then
 * collects matching keys from the own file and then from the user's file. Add rewrites the own
 * file: it drops every line naming the server, then appends one new line. Plain names are matched
 * after lowering them, and hashed names are matched by recomputing their HMAC-SHA1.
 */
#include "platform/ssh/KnownHosts.h"

#include "platform/rtl/Files.h"
#include "platform/ssh/Base64.h"
#include "platform/ssh/KeyInfo.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <cctype>
#include <sstream>

namespace ssh {
namespace {

constexpr std::string_view kFileName = "known_hosts";
constexpr std::string_view kHashedMagic = "|1|";
constexpr int kDefaultSshPort = 22;

std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  // The cast to unsigned char keeps std::tolower defined for bytes above 127.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower;
}

std::vector<std::string> Fields(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> fields;
  for (std::string field; in >> field;) fields.push_back(field);
  return fields;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // A trailing carriage return is stripped, so files with CRLF line endings parse like LF files.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

/// "|1|salt|hash": the name's HMAC-SHA1 keyed with the salt, both in base64, as OpenSSH hashes
/// host names.
bool HashedNameIs(std::string_view hashed, const std::string& name) {
  hashed.remove_prefix(kHashedMagic.size());
  const auto bar = hashed.find('|');
  if (bar == std::string_view::npos) return false;
  const std::string salt = DecodeBase64(hashed.substr(0, bar));
  const std::string hash = DecodeBase64(hashed.substr(bar + 1));
  // A salt or hash that does not decode can never match.
  if (salt.empty() || hash.empty()) return false;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!HMAC(EVP_sha1(), salt.data(), static_cast<int>(salt.size()), reinterpret_cast<const unsigned char*>(name.data()),
            name.size(), digest, &length))
    return false;
  return hash == std::string_view(reinterpret_cast<const char*>(digest), length);
}

/// The first field of a line names the server: hashed, or one or more names separated by ",".
bool NamesServer(const std::string& hostField, const std::string& name) {
  if (hostField.starts_with(kHashedMagic)) return HashedNameIs(hostField, name);
  std::istringstream in(hostField);
  for (std::string candidate; std::getline(in, candidate, ',');)
    if (LowerAscii(candidate) == name) return true;
  return false;
}

/// The keys a known-hosts file holds for the server name; a missing file holds none.
void CollectKeys(const std::string& file, const std::string& name, std::vector<StoredKey>& keys) {
  if (file.empty() || !rtl::FileExists(file)) return;
  for (const std::string& line : Lines(rtl::ReadFileBytes(file))) {
    const auto fields = Fields(line);
    // The stream never yields empty fields, so front() is safe. Lines with fewer than three
    // fields, comments and marker lines are skipped.
    if (fields.size() < 3 || fields[0].front() == '#' || fields[0].front() == '@') continue;
    if (!NamesServer(fields[0], name)) continue;
    if (auto key = ReadPublicKey(fields[1], fields[2])) keys.push_back({std::move(*key), file});
  }
}

} // namespace

std::string KnownHostName(std::string_view host, int port) {
  const std::string lower = LowerAscii(host);
  // For example, "Example.org" on port 2222 becomes "[example.org]:2222", while on port 22 it is
  // just "example.org".
  return port == kDefaultSshPort ? lower : "[" + lower + "]:" + std::to_string(port);
}

KnownHosts::KnownHosts(std::string folder, std::string userFile)
    : folder_(rtl::IncludeTrailingPathDelimiter(folder)), fileName_(folder_ + std::string(kFileName)),
      userFile_(std::move(userFile)) {}

std::vector<StoredKey> KnownHosts::Find(std::string_view host, int port) const {
  const std::string name = KnownHostName(host, port);
  std::vector<StoredKey> keys;
  CollectKeys(fileName_, name, keys);
  CollectKeys(userFile_, name, keys);
  return keys;
}

void KnownHosts::Add(std::string_view host, int port, const PublicKey& key) {
  const std::string name = KnownHostName(host, port);
  std::string text;
  if (rtl::FileExists(fileName_)) {
    for (const std::string& line : Lines(rtl::ReadFileBytes(fileName_))) {
      const auto fields = Fields(line);
      // A line that lists this server among other names is dropped whole, so those other names
      // lose that entry too; blank and comment lines are kept.
      if (!fields.empty() && NamesServer(fields[0], name)) continue;
      text += line + "\n";
    }
  }
  // The fingerprint is written as a trailing comment, which Find ignores because it reads only the
  // first three fields.
  text += name + " " + key.type + " " + key.base64 + " " + key.fingerprint + "\n";
  // The folder is created first, so writing into a fresh location does not fail.
  rtl::ForceDirectories(folder_);
  rtl::WritePrivateFileAtomically(fileName_, text);
}

} // namespace ssh
