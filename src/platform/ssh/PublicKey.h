#pragma once

#include <string>

namespace ssh {

/// A server's public host key as the client received or stored it.
struct PublicKey {
  /// The key type name, e.g. "ssh-ed25519".
  std::string type;
  /// The key in the base64 form of known-hosts files.
  std::string base64;
  /// SHA-256 of the key as OpenSSH shows it: "SHA256:" and base64 without padding.
  std::string fingerprint;
  /// The key length in bits; 0 when it is not known.
  int bits = 0;

  /// Two keys are the same key when type and key material agree.
  bool SameKeyAs(const PublicKey& other) const { return type == other.type && base64 == other.base64; }
};

} // namespace ssh
