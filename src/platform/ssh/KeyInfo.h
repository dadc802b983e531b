#pragma once

#include "platform/ssh/PublicKey.h"

#include <optional>
#include <string>

struct ssh_session_struct;

namespace ssh {

/// The host key the server presented in the key exchange of a connected session.
PublicKey ServerKey(ssh_session_struct* session);
/// A key from the type name and base64 text of a known-hosts line, with its fingerprint and
/// length; none when the text is not a key of that type.
std::optional<PublicKey> ReadPublicKey(const std::string& type, const std::string& base64);
/// The fingerprint and key type as "ssh-keygen -l" shows them: "SHA256:<base64> (ED25519)".
std::string ShownFingerprint(const PublicKey& key);

} // namespace ssh
