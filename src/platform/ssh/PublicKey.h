#pragma once

#include <string>

namespace ssh {

/// A server's public host key as the client received or stored it.
struct PublicKey {
  /// The key type name, e.g. "ssh-ed25519".
  std::string type;
  /// The key in the base64 form of known-hosts files.
  std::string base64;
  /// SHA-256 of the key, hexadecimal bytes separated by ":".
  std::string fingerprint;
  /// The key length in bits; 0 when it is not known (keys read back from the store).
  int bits = 0;

  /// Two keys are the same key when type and key material agree.
  bool SameKeyAs(const PublicKey& other) const { return type == other.type && base64 == other.base64; }
};

} // namespace ssh
