#pragma once

#include "platform/ssh/PublicKey.h"

#include <string>
#include <string_view>
#include <vector>

namespace ssh {

/// A key stored for a server, and the file whose line holds it.
struct StoredKey {
  PublicKey key;
  std::string file;
};

/// The server keys the user has accepted: Lithomere's own file "known_hosts" of a folder, which
/// it reads and writes, and optionally a known-hosts file of OpenSSH's (the user's
/// ~/.ssh/known_hosts), read after it and never written. Both are in OpenSSH's known-hosts form:
/// "host" for port 22, else "[host]:port", or several such names separated by ",", or a name
/// hashed as "|1|salt|hash" (ssh-keygen -H); then key type and key; anything after is a comment.
/// The own file holds credentials' trust anchors, so every write leaves it at mode 0600 (a file
/// that others could write would let them plant a key); its lines end with the key's fingerprint
/// as a comment.
class KnownHosts {
public:
  explicit KnownHosts(std::string folder, std::string userFile = {});

  const std::string& FileName() const noexcept { return fileName_; }
  /// The OpenSSH file read after the own one; empty when there is none.
  const std::string& UserFileName() const noexcept { return userFile_; }

  /// Every key stored for a server, those of the own file first. Host names match ignoring ASCII
  /// case. Comments, marked lines (@revoked, @cert-authority) and lines whose key can not be
  /// read are passed over.
  std::vector<StoredKey> Find(std::string_view host, int port) const;
  /// Stores the key of a server in the own file, replacing the lines of that server there.
  void Add(std::string_view host, int port, const PublicKey& key);

private:
  std::string folder_;
  std::string fileName_;
  std::string userFile_;
};

/// The name of a server in known-hosts files: "host" for port 22, else "[host]:port".
std::string KnownHostName(std::string_view host, int port);

} // namespace ssh
