#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

/// DES (FIPS 46) in electronic-codebook mode over byte strings, with NUL padding and a
/// hexadecimal stored form. This is the scheme of the stored passwords; files written by
/// other installations depend on every detail, so none of it may change.

using DESBlock = std::array<std::uint8_t, 8>;
/// The 16 round keys of 48 bits, in the low bits of each entry, round 1 first.
using DESRoundKeys = std::array<std::uint64_t, 16>;

/// The key schedule; the low bit of each key byte is ignored.
DESRoundKeys DESKeySchedule(const DESBlock& key);
/// One block through the 16 rounds: keys 1 to 16 to encrypt, 16 down to 1 to decrypt.
DESBlock DESCryptBlock(const DESBlock& block, const DESRoundKeys& keys, bool decrypt);

/// Pads the text with NULs to a multiple of 8 bytes and encrypts it block by block under the
/// first 8 bytes of the key text (NUL-padded when shorter). Raises when the text ends in NUL,
/// because decryption could not tell it from padding.
std::string DESEncryptString(std::string_view text, std::string_view key);
/// Decrypts every whole block (a trailing partial block is ignored) and removes trailing NULs.
std::string DESDecryptString(std::string_view data, std::string_view key);

/// DESEncryptString written as two upper-case hexadecimal digits per byte.
std::string DESEncryptHex(std::string_view text, std::string_view key);
/// Reads two digits per byte (either case; an odd last digit is ignored) and decrypts.
std::string DESDecryptHex(std::string_view hex, std::string_view key);

/// The value of a text of hexadecimal digits of either case; "" gives 0. Raises
/// "Error: not a Hex String" for any other character.
std::uint64_t HexTextToInt(std::string_view text);
