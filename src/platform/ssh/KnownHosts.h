#pragma once

#include "platform/ssh/PublicKey.h"

#include <optional>
#include <string>
#include <string_view>

namespace ssh {

/// The server keys the user has accepted, one per host and port, in the file "known_hosts" of a
/// folder. The file holds credentials' trust anchors, so every write leaves it at mode 0600 (a
/// file that others could write would let them plant a key). Its lines
/// are those of OpenSSH known-hosts files ("host" for port 22, else "[host]:port", then key type
/// and key), followed by the key's fingerprint as a comment.
class KnownHosts {
public:
  explicit KnownHosts(std::string folder);

  const std::string& FileName() const noexcept { return fileName_; }

  /// The stored key of a server, or none. Host names match ignoring ASCII case.
  std::optional<PublicKey> Find(std::string_view host, int port) const;
  /// Stores the key of a server, replacing the line of that server if there is one.
  void Add(std::string_view host, int port, const PublicKey& key);

private:
  std::string folder_;
  std::string fileName_;
};

/// The name of a server in known-hosts files: "host" for port 22, else "[host]:port".
std::string KnownHostName(std::string_view host, int port);

} // namespace ssh
