#include "platform/ssh/KnownHosts.h"

#include "platform/rtl/Files.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <vector>

namespace ssh {
namespace {

constexpr std::string_view kFileName = "known_hosts";
constexpr int kDefaultSshPort = 22;

std::string LowerAscii(std::string_view text) {
  std::string lower(text);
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
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

/// The first field of a line is a host name, or several separated by ",".
bool NamesServer(const std::string& hostField, const std::string& name) {
  std::istringstream in(hostField);
  for (std::string candidate; std::getline(in, candidate, ',');)
    if (LowerAscii(candidate) == name) return true;
  return false;
}

} // namespace

std::string KnownHostName(std::string_view host, int port) {
  const std::string lower = LowerAscii(host);
  return port == kDefaultSshPort ? lower : "[" + lower + "]:" + std::to_string(port);
}

KnownHosts::KnownHosts(std::string folder)
    : folder_(rtl::IncludeTrailingPathDelimiter(folder)), fileName_(folder_ + std::string(kFileName)) {}

std::optional<PublicKey> KnownHosts::Find(std::string_view host, int port) const {
  if (!rtl::FileExists(fileName_)) return std::nullopt;
  const std::string name = KnownHostName(host, port);
  for (const std::string& line : Lines(rtl::ReadFileBytes(fileName_))) {
    const auto fields = Fields(line);
    if (fields.size() < 3 || fields[0].front() == '#' || !NamesServer(fields[0], name)) continue;
    return PublicKey{fields[1], fields[2], fields.size() > 3 ? fields[3] : std::string(), 0};
  }
  return std::nullopt;
}

void KnownHosts::Add(std::string_view host, int port, const PublicKey& key) {
  const std::string name = KnownHostName(host, port);
  std::string text;
  if (rtl::FileExists(fileName_)) {
    for (const std::string& line : Lines(rtl::ReadFileBytes(fileName_))) {
      const auto fields = Fields(line);
      if (!fields.empty() && NamesServer(fields[0], name)) continue;
      text += line + "\n";
    }
  }
  text += name + " " + key.type + " " + key.base64 + " " + key.fingerprint + "\n";
  rtl::ForceDirectories(folder_);
  rtl::WritePrivateFileAtomically(fileName_, text);
}

} // namespace ssh
