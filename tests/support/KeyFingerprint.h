#pragma once

#include <string>

namespace testsupport {

/// The fingerprint an SSH client must show for the public key in an OpenSSH ".pub" file,
/// computed here independently: SHA-256 of the key, hexadecimal bytes separated by ":".
std::string FingerprintOfKeyFile(const std::string& path);

} // namespace testsupport
