/*
 * Turns libssh keys into PublicKey records holding the type name, base64 text, SHA-256 fingerprint
 * and bit length. ServerKey takes the key from a connected session and ReadPublicKey imports it
 * from known-hosts text; both build the record through Described, so stored and received keys are
 * described the same way. ShownFingerprint formats a record the way ssh-keygen labels key types.
 * libssh failures during export or hashing raise rtl::EUserError.
 */
#include "platform/ssh/KeyInfo.h"

#include "platform/rtl/Exception.h"
#include "platform/ssh/Base64.h"

#include <libssh/libssh.h>

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>

namespace ssh {
namespace {

struct KeyDeleter {
  void operator()(ssh_key key) const { ssh_key_free(key); }
};
using KeyPtr = std::unique_ptr<ssh_key_struct, KeyDeleter>;

struct CStringDeleter {
  void operator()(char* text) const { ssh_string_free_char(text); }
};

std::string Base64(ssh_key key) {
  char* text = nullptr;
  if (ssh_pki_export_pubkey_base64(key, &text) != SSH_OK) throw rtl::EUserError("Can not read the SSH server key.");
  // The text goes into the guard before it is copied, so ssh_string_free_char releases it even if
  // building the std::string throws.
  const std::unique_ptr<char, CStringDeleter> owned(text);
  return owned.get();
}

/// "SHA256:" and the unpadded base64 of the key's SHA-256, as OpenSSH shows fingerprints.
std::string Fingerprint(ssh_key key) {
  unsigned char* hash = nullptr;
  size_t length = 0;
  if (ssh_get_publickey_hash(key, SSH_PUBLICKEY_HASH_SHA256, &hash, &length) != 0)
    throw rtl::EUserError("Can not compute the fingerprint of the SSH server key.");
  const std::unique_ptr<char, CStringDeleter> text(ssh_get_fingerprint_hash(SSH_PUBLICKEY_HASH_SHA256, hash, length));
  // The raw hash is released before the null check, so it is freed whether or not the text was
  // produced.
  ssh_clean_pubkey_hash(&hash);
  if (!text) throw rtl::EUserError("Can not compute the fingerprint of the SSH server key.");
  return text.get();
}

/// Reads the length-prefixed fields of a key in SSH wire form.
class WireReader {
public:
  explicit WireReader(std::string_view data) : data_(data) {}

  std::string_view Next() {
    // A short or truncated field yields an empty view and leaves the reader where it was, so
    // IntegerBits then reports 0 bits instead of reading past the data.
    if (data_.size() < 4) return {};
    std::uint32_t length = 0;
    // The length is a big-endian 32-bit number: bytes 00 00 01 01 give 257.
    for (int i = 0; i < 4; ++i) length = (length << 8) | static_cast<unsigned char>(data_[i]);
    // The check is written as size minus 4 so that 4 plus a huge length cannot overflow.
    if (data_.size() - 4 < length) return {};
    const std::string_view field = data_.substr(4, length);
    data_.remove_prefix(4 + length);
    return field;
  }

private:
  std::string_view data_;
};

int IntegerBits(std::string_view magnitude) {
  while (!magnitude.empty() && magnitude.front() == '\0') magnitude.remove_prefix(1);
  if (magnitude.empty()) return 0;
  int bits = static_cast<int>(magnitude.size() - 1) * 8;
  for (auto top = static_cast<unsigned char>(magnitude.front()); top != 0; top >>= 1) ++bits;
  return bits;
}

/// RSA keys are measured by their modulus and DSA keys by their prime; both are fields of the
/// key's wire form (after the type name and, for RSA, the exponent).
int KeyBits(ssh_key key, const std::string& base64) {
  switch (ssh_key_type(key)) {
  case SSH_KEYTYPE_ED25519:
  case SSH_KEYTYPE_ECDSA_P256:
    return 256;
  case SSH_KEYTYPE_ECDSA_P384:
    return 384;
  case SSH_KEYTYPE_ECDSA_P521:
    return 521;
  case SSH_KEYTYPE_RSA: {
    const std::string blob = DecodeBase64(base64);
    WireReader reader(blob);
    // This skips the type name and then the public exponent, so the third field is the modulus.
    reader.Next();
    reader.Next();
    return IntegerBits(reader.Next());
  }
  case SSH_KEYTYPE_DSS: {
    const std::string blob = DecodeBase64(base64);
    WireReader reader(blob);
    reader.Next();
    return IntegerBits(reader.Next());
  }
  default:
    return 0;
  }
}

/// A key as the client shows and stores it: type name, base64 text, fingerprint and length.
PublicKey Described(ssh_key key) {
  PublicKey result;
  result.type = ssh_key_type_to_char(ssh_key_type(key));
  result.base64 = Base64(key);
  result.fingerprint = Fingerprint(key);
  result.bits = KeyBits(key, result.base64);
  return result;
}

/// The names ssh-keygen -l gives key types.
constexpr std::pair<std::string_view, std::string_view> kTypeLabels[] = {
    {"ssh-rsa", "RSA"},
    {"ssh-dss", "DSA"},
    {"ssh-ed25519", "ED25519"},
    {"ecdsa-sha2-nistp256", "ECDSA"},
    {"ecdsa-sha2-nistp384", "ECDSA"},
    {"ecdsa-sha2-nistp521", "ECDSA"},
    {"sk-ecdsa-sha2-nistp256@openssh.com", "ECDSA-SK"},
    {"sk-ssh-ed25519@openssh.com", "ED25519-SK"},
};

} // namespace

PublicKey ServerKey(ssh_session_struct* session) {
  ssh_key raw = nullptr;
  if (ssh_get_server_publickey(session, &raw) != SSH_OK)
    throw rtl::EUserError(std::string("Can not read the SSH server key: ") + ssh_get_error(session));
  const KeyPtr key(raw);
  return Described(key.get());
}

std::optional<PublicKey> ReadPublicKey(const std::string& type, const std::string& base64) {
  const ssh_keytypes_e keyType = ssh_key_type_from_name(type.c_str());
  if (keyType == SSH_KEYTYPE_UNKNOWN) return std::nullopt;
  ssh_key raw = nullptr;
  if (ssh_pki_import_pubkey_base64(base64.c_str(), keyType, &raw) != SSH_OK) return std::nullopt;
  const KeyPtr key(raw);
  PublicKey result = Described(key.get());
  // The imported key is rejected unless libssh names its type exactly as the line did.
  if (result.type != type) return std::nullopt;
  return result;
}

std::string ShownFingerprint(const PublicKey& key) {
  std::string_view label = key.type;
  for (const auto& [type, name] : kTypeLabels)
    if (type == key.type) label = name;
  return key.fingerprint + " (" + std::string(label) + ")";
}

} // namespace ssh
