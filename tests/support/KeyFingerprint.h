#pragma once

#include <string>

namespace testsupport {

/// The fingerprint of the public key in an OpenSSH ".pub" file as "ssh-keygen -lf" prints it, with
/// the key type as it names it: "SHA256:<base64> (ED25519)". What an SSH client must show.
std::string FingerprintOfKeyFile(const std::string& path);
/// A new ed25519 key pair of ssh-keygen's at path; returns the path of its ".pub" file.
std::string NewKeyFile(const std::string& path);
/// The "type key" part of a ".pub" file, as a known-hosts line carries it after the host name.
std::string KeyOfKeyFile(const std::string& path);
/// Hashes the host names of a known-hosts file in place with "ssh-keygen -H", as OpenSSH's
/// HashKnownHosts does, and removes the backup ssh-keygen leaves.
void HashKnownHostsFile(const std::string& path);

} // namespace testsupport
