/*
 * Checks the DES block cipher, its key schedule and the hex string helpers built on them. Known
 * answers are run in both directions, and random blocks are compared with libcrypto's
 * DES_ecb_encrypt. String encryption is checked to work block by block, with NUL padding for short
 * input and short keys. HexTextToInt is tested on both letter cases and on characters it must
 * refuse.
 */
#include "db/logon/DESCipher.h"

#include "support/ErrorText.h"

#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/des.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

namespace {

// Reads the first 16 hex digits, two per byte, so the text must hold at least that many.
DESBlock BlockFromHex(const char* hex) {
  DESBlock block{};
  for (std::size_t i = 0; i < block.size(); ++i)
    block[i] = static_cast<std::uint8_t>(HexTextToInt(std::string_view(hex + 2 * i, 2)));
  return block;
}

// Writes upper-case digits so the result compares directly with the expected strings; three chars
// leave room for the terminator.
std::string BlockToHex(const DESBlock& block) {
  std::string hex;
  char digits[3];
  for (const std::uint8_t byte : block) {
    std::snprintf(digits, sizeof digits, "%02X", byte);
    hex += digits;
  }
  return hex;
}

// Turns hex into the raw 8-byte key string that the string functions take, which may hold any byte
// value.
std::string KeyText(const char* hex) {
  const DESBlock block = BlockFromHex(hex);
  return std::string(block.begin(), block.end());
}

struct KnownAnswer {
  const char* key;
  const char* plain;
  const char* cipher;
};

// Published results: the worked example of the standard, FIPS 81's "Now is t", and the
// variable-plaintext, variable-key, permutation and substitution tests of NBS SP 500-20.
constexpr KnownAnswer kKnownAnswers[] = {
    {"133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
    {"0123456789ABCDEF", "4E6F772069732074", "3FA40E8A984D4815"},
    {"0E329232EA6D0D73", "8787878787878787", "0000000000000000"},
    {"0101010101010101", "8000000000000000", "95F8A5E5DD31D900"},
    {"0101010101010101", "4000000000000000", "DD7F121CA5015619"},
    {"0101010101010101", "0000000000000001", "166B40B44ABA4BD6"},
    {"8001010101010101", "0000000000000000", "95A8D72813DAA94D"},
    {"4001010101010101", "0000000000000000", "0EEC1487DD8C26D5"},
    {"1046913489980131", "0000000000000000", "88D55E54F54C97B4"},
    {"7CA110454A1A6E57", "01A1D6D039776742", "690F5B0D9A26939B"},
    {"0131D9619DC1376E", "5CD54CA83DEF57DA", "7A389D10354BD271"},
};

} // namespace

TEST(DESCipher, BlockFunctionGivesThePublishedResultsBothWays) {
  for (const auto& answer : kKnownAnswers) {
    SCOPED_TRACE(std::string("key ") + answer.key + " plain " + answer.plain);
    const DESRoundKeys keys = DESKeySchedule(BlockFromHex(answer.key));
    EXPECT_EQ(BlockToHex(DESCryptBlock(BlockFromHex(answer.plain), keys, false)), answer.cipher);
    // Decrypting with the same schedule and the flag set must restore the plain block.
    EXPECT_EQ(BlockToHex(DESCryptBlock(BlockFromHex(answer.cipher), keys, true)), answer.plain);
  }
}

TEST(DESCipher, BlockFunctionAgreesWithLibcrypto) {
  // A fixed seed makes the 500 pairs the same on every run, so a failure can be reproduced from
  // its trace.
  std::mt19937_64 random(46);
  for (int i = 0; i < 500; ++i) {
    DESBlock key{}, plain{};
    for (auto& byte : key) byte = static_cast<std::uint8_t>(random());
    for (auto& byte : plain) byte = static_cast<std::uint8_t>(random());
    DES_cblock libKey, libIn, libOut;
    std::copy(key.begin(), key.end(), libKey);
    std::copy(plain.begin(), plain.end(), libIn);
    DES_key_schedule schedule;
    // The unchecked setter accepts any key, whatever its parity bits, just as DESKeySchedule must
    // for random keys.
    DES_set_key_unchecked(&libKey, &schedule);
    DES_ecb_encrypt(&libIn, &libOut, &schedule, DES_ENCRYPT);
    const DESBlock expected = std::to_array(libOut);
    SCOPED_TRACE("key " + BlockToHex(key) + " plain " + BlockToHex(plain));
    ASSERT_EQ(DESCryptBlock(plain, DESKeySchedule(key), false), expected);
  }
}

TEST(DESCipher, StringEncryptionIsCodebookWithNulPadding) {
  const std::string key = KeyText("0123456789ABCDEF");
  const std::string block = "Now is t";
  // Two equal plain blocks give two equal cipher blocks, so each block is encrypted alone with no
  // chaining.
  const std::string twice = DESEncryptHex(block + block, key);
  EXPECT_EQ(twice, "3FA40E8A984D48153FA40E8A984D4815");
  // Three characters padded to 8 bytes with NUL must encrypt the same as the short string.
  const DESBlock padded{'N', 'o', 'w', 0, 0, 0, 0, 0};
  EXPECT_EQ(DESEncryptHex("Now", key),
            BlockToHex(DESCryptBlock(padded, DESKeySchedule(BlockFromHex("0123456789ABCDEF")), false)));
  // Decryption removes the padding NULs again.
  EXPECT_EQ(DESDecryptHex(DESEncryptHex("Now", key), key), "Now");
}

TEST(DESCipher, ShortKeyTextIsPaddedWithNul) {
  // Key text shorter than 8 bytes is padded with NUL, and longer key text is cut to its first 8
  // bytes.
  EXPECT_EQ(DESEncryptHex("Now is t", "ab"), DESEncryptHex("Now is t", std::string("ab\0\0\0\0\0\0", 8)));
  EXPECT_EQ(DESEncryptHex("Now is t", "0123456789"), DESEncryptHex("Now is t", "01234567"));
}

TEST(DESCipher, HexTextToIntReadsBothCasesAndRejectsOtherCharacters) {
  struct Case {
    const char* text;
    std::uint64_t value;
  };
  // Empty text reads as zero, and letters count the same in either case.
  for (const Case& c :
       {Case{"", 0}, Case{"0", 0}, Case{"F", 15}, Case{"ff", 255}, Case{"aB", 171}, Case{"1234", 0x1234}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(HexTextToInt(c.text), c.value);
  }
  // Any character outside 0-9, a-f and A-F fails, including the 0x prefix and blanks.
  for (const char* bad : {"G0", "0x", " 1", "1-"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(ErrorOf([&] { HexTextToInt(bad); }), "Error: not a Hex String");
  }
}
