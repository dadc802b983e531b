#pragma once

#include <string>
#include <string_view>

/// The stored form of every password the system writes into a file: DES under a key derived
/// from the pass phrase, as upper-case hexadecimal text. The pass phrase is the same in every
/// installation unless "config.ini" says otherwise ([Security] "PasswordKey"), so files move
/// between installations.
std::string EncryptPassword(std::string_view password);
/// Raises "Error: not a Hex String" for a stored form that is not hexadecimal.
std::string DecryptPassword(std::string_view stored);

/// The DES key text: the MD5 digest of the pass phrase as 32 lower-case hexadecimal digits.
std::string PasswordKeyText(std::string_view passPhrase);
