/*
 * Implements DES block encryption from the standard tables and, on top of it, a string cipher. The
 * text is NUL-padded to whole 8-byte blocks, each block is encrypted independently under one key,
 * and the result may be carried as hexadecimal. Blocks are handled as 64-bit integers whose most
 * significant byte is the block's first byte, so the tables' bit-1 numbering lines up with
 * Permute. The round keys are computed once per string and shared by every block; decryption runs
 * them in reverse order.
 */
#include "db/logon/DESCipher.h"

#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"

#include <cstddef>

namespace {

constexpr std::size_t kBlockSize = 8;

// Tables of FIPS 46; bit 1 is the most significant bit of the input.
constexpr int kInitialPermutation[64] = {58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
                                         62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
                                         57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
                                         61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};

constexpr int kFinalPermutation[64] = {40, 8, 48, 16, 56, 24, 64, 32, 39, 7, 47, 15, 55, 23, 63, 31,
                                       38, 6, 46, 14, 54, 22, 62, 30, 37, 5, 45, 13, 53, 21, 61, 29,
                                       36, 4, 44, 12, 52, 20, 60, 28, 35, 3, 43, 11, 51, 19, 59, 27,
                                       34, 2, 42, 10, 50, 18, 58, 26, 33, 1, 41, 9,  49, 17, 57, 25};

constexpr int kExpansion[48] = {32, 1,  2,  3,  4,  5,  4,  5,  6,  7,  8,  9,  8,  9,  10, 11,
                                12, 13, 12, 13, 14, 15, 16, 17, 16, 17, 18, 19, 20, 21, 20, 21,
                                22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1};

constexpr int kPermutation[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
                                  2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};

constexpr int kPermutedChoice1[56] = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18, 10, 2,  59, 51, 43,
                                      35, 27, 19, 11, 3,  60, 52, 44, 36, 63, 55, 47, 39, 31, 23, 15, 7,  62, 54,
                                      46, 38, 30, 22, 14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};

constexpr int kPermutedChoice2[48] = {14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,
                                      26, 8,  16, 7,  27, 20, 13, 2,  41, 52, 31, 37, 47, 55, 30, 40,
                                      51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};

constexpr int kRotations[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

constexpr std::uint8_t kSubstitution[8][64] = {
    {14, 4,  13, 1, 2,  15, 11, 8, 3, 10, 6, 12, 5,  9,  0,  7,  0,  15, 7,  4,  14, 2,
     13, 1,  10, 6, 12, 11, 9,  5, 3, 8,  4, 1,  14, 8,  13, 6,  2,  11, 15, 12, 9,  7,
     3,  10, 5,  0, 15, 12, 8,  2, 4, 9,  1, 7,  5,  11, 3,  14, 10, 0,  6,  13},
    {15, 1,  8, 14, 6,  11, 3,  4, 9, 7, 2,  13, 12, 0, 5, 10, 3,  13, 4,  7, 15, 2,  8, 14, 12, 0, 1, 10, 6, 9, 11, 5,
     0,  14, 7, 11, 10, 4,  13, 1, 5, 8, 12, 6,  9,  3, 2, 15, 13, 8,  10, 1, 3,  15, 4, 2,  11, 6, 7, 12, 0, 5, 14, 9},
    {10, 0,  9,  14, 6, 3,  15, 5,  1,  13, 12, 7, 11, 4,  2,  8,  13, 7, 0,  9, 3, 4,
     6,  10, 2,  8,  5, 14, 12, 11, 15, 1,  13, 6, 4,  9,  8,  15, 3,  0, 11, 1, 2, 12,
     5,  10, 14, 7,  1, 10, 13, 0,  6,  9,  8,  7, 4,  15, 14, 3,  11, 5, 2,  12},
    {7, 13, 14, 3, 0, 6,  9, 10, 1,  2, 8,  5, 11, 12, 4,  15, 13, 8,  11, 5, 6, 15,
     0, 3,  4,  7, 2, 12, 1, 10, 14, 9, 10, 6, 9,  0,  12, 11, 7,  13, 15, 1, 3, 14,
     5, 2,  8,  4, 3, 15, 0, 6,  10, 1, 13, 8, 9,  4,  5,  11, 12, 7,  2,  14},
    {2,  12, 4, 1,  7,  10, 11, 6, 8, 5,  3, 15, 13, 0,  14, 9,  14, 11, 2,  12, 4,  7,
     13, 1,  5, 0,  15, 10, 3,  9, 8, 6,  4, 2,  1,  11, 10, 13, 7,  8,  15, 9,  12, 5,
     6,  3,  0, 14, 11, 8,  12, 7, 1, 14, 2, 13, 6,  15, 0,  9,  10, 4,  5,  3},
    {12, 1,  10, 15, 9,  2,  6, 8,  0, 13, 3,  4,  14, 7,  5, 11, 10, 15, 4, 2, 7, 12,
     9,  5,  6,  1,  13, 14, 0, 11, 3, 8,  9,  14, 15, 5,  2, 8,  12, 3,  7, 0, 4, 10,
     1,  13, 11, 6,  4,  3,  2, 12, 9, 5,  15, 10, 11, 14, 1, 7,  6,  0,  8, 13},
    {4, 11, 2,  14, 15, 0, 8, 13, 3,  12, 9, 7, 5, 10, 6, 1, 13, 0,  11, 7, 4, 9, 1,  10, 14, 3, 5, 12, 2,  15, 8, 6,
     1, 4,  11, 13, 12, 3, 7, 14, 10, 15, 6, 8, 0, 5,  9, 2, 6,  11, 13, 8, 1, 4, 10, 7,  9,  5, 0, 15, 14, 2,  3, 12},
    {13, 2, 8, 4, 6,  15, 11, 1, 10, 9,  3,  14, 5, 0, 12, 7, 1, 15, 13, 8, 10, 3, 7,  4,  12, 5, 6, 11, 0, 14, 9, 2, 7,
     11, 4, 1, 9, 12, 14, 2,  0, 6,  10, 13, 15, 3, 5, 8,  2, 1, 14, 7,  4, 10, 8, 13, 15, 12, 9, 0, 3,  5, 6,  11}};

/// Output bit i (from the most significant of outputBits) is input bit table[i] (from the
/// most significant of inputBits).
template <std::size_t N>
std::uint64_t Permute(std::uint64_t input, int inputBits, const int (&table)[N]) {
  std::uint64_t output = 0;
  // Each step shifts the output left and appends one input bit. For example, with inputBits 64 and
  // table entry 58, the bit taken is (input >> 6) & 1. A table may be shorter than the input (the
  // permuted choices drop bits) or longer (the expansion repeats bits).
  for (const int bit : table) output = (output << 1) | ((input >> (inputBits - bit)) & 1u);
  return output;
}

std::uint64_t Rotate28(std::uint64_t half, int count) {
  constexpr std::uint64_t kMask28 = (std::uint64_t{1} << 28) - 1;
  // This is a left rotation within 28 bits. With count 1, bit 27 moves to bit 0, and the mask
  // drops what was shifted past bit 27.
  return ((half << count) | (half >> (28 - count))) & kMask28;
}

std::uint64_t BlockToInt(const DESBlock& block) {
  std::uint64_t value = 0;
  // Byte 0 ends up in the top eight bits, so the block's first byte holds table bits 1 to 8.
  for (const std::uint8_t byte : block) value = (value << 8) | byte;
  return value;
}

DESBlock IntToBlock(std::uint64_t value) {
  DESBlock block{};
  // The block is filled from the last byte backwards, the inverse of BlockToInt.
  for (int i = 7; i >= 0; --i, value >>= 8) block[i] = static_cast<std::uint8_t>(value & 0xFF);
  return block;
}

/// The round function f(R, K): expansion, key mixing, S-boxes, permutation.
std::uint32_t Feistel(std::uint32_t right, std::uint64_t roundKey) {
  // The 32-bit right half is expanded to 48 bits to match the width of the round key.
  const std::uint64_t mixed = Permute(right, 32, kExpansion) ^ roundKey;
  std::uint64_t substituted = 0;
  for (int box = 0; box < 8; ++box) {
    // The 48 mixed bits split into eight 6-bit groups: box 0 takes the top group (shift 42) and
    // box 7 the bottom one (shift 0).
    const auto six = static_cast<unsigned>((mixed >> (42 - 6 * box)) & 0x3F);
    // The two outer bits choose the row and the middle four the column. For example, six = 37
    // (100101) gives row 3, column 2 and entry 50.
    const unsigned row = ((six & 0x20) >> 4) | (six & 1);
    const unsigned column = (six >> 1) & 0x0F;
    substituted = (substituted << 4) | kSubstitution[box][row * 16 + column];
  }
  return static_cast<std::uint32_t>(Permute(substituted, 32, kPermutation));
}

DESBlock KeyBlock(std::string_view key) {
  DESBlock block{};
  // A key longer than 8 bytes is cut to its first 8; a shorter one leaves the remaining bytes
  // zero.
  for (std::size_t i = 0; i < kBlockSize && i < key.size(); ++i) block[i] = static_cast<std::uint8_t>(key[i]);
  return block;
}

DESBlock TextBlock(std::string_view text, std::size_t offset) {
  DESBlock block{};
  // There is no bounds check, so offset + 8 must not pass the end of text. DESEncryptString pads
  // to whole blocks, and DESDecryptString's loop stops before a partial block.
  for (std::size_t i = 0; i < kBlockSize; ++i) block[i] = static_cast<std::uint8_t>(text[offset + i]);
  return block;
}

void AppendBlock(std::string& out, const DESBlock& block) {
  out.append(reinterpret_cast<const char*>(block.data()), block.size());
}

unsigned HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  throw rtl::EUserError("Error: not a Hex String");
}

} // namespace

DESRoundKeys DESKeySchedule(const DESBlock& key) {
  const std::uint64_t chosen = Permute(BlockToInt(key), 64, kPermutedChoice1);
  // C takes the upper 28 and D the lower 28 of the 56 chosen bits.
  std::uint64_t c = chosen >> 28;
  std::uint64_t d = chosen & ((std::uint64_t{1} << 28) - 1);
  DESRoundKeys keys{};
  for (int round = 0; round < 16; ++round) {
    // The rotations add up to 28, so after round 16 both halves are back where they started.
    c = Rotate28(c, kRotations[round]);
    d = Rotate28(d, kRotations[round]);
    keys[round] = Permute((c << 28) | d, 56, kPermutedChoice2);
  }
  return keys;
}

DESBlock DESCryptBlock(const DESBlock& block, const DESRoundKeys& keys, bool decrypt) {
  // The initial permutation's output splits into L0, its upper 32 bits, and R0, its lower 32 bits.
  const std::uint64_t permuted = Permute(BlockToInt(block), 64, kInitialPermutation);
  auto left = static_cast<std::uint32_t>(permuted >> 32);
  auto right = static_cast<std::uint32_t>(permuted);
  for (int round = 0; round < 16; ++round) {
    // Decryption walks the same schedule backwards, so one schedule serves both directions.
    const std::uint64_t roundKey = keys[decrypt ? 15 - round : round];
    // Each round computes L(i) = R(i-1) and R(i) = L(i-1) xor f(R(i-1), K(i)).
    const std::uint32_t next = left ^ Feistel(right, roundKey);
    left = right;
    right = next;
  }
  // The halves are not swapped back after the last round: the preoutput is R16 L16.
  const std::uint64_t preoutput = (std::uint64_t{right} << 32) | left;
  return IntToBlock(Permute(preoutput, 64, kFinalPermutation));
}

std::string DESEncryptString(std::string_view text, std::string_view key) {
  if (!text.empty() && text.back() == '\0') throw rtl::EUserError("Error: the last char is NULL char.");
  std::string padded(text);
  // The size rounds up to a multiple of 8. Ten bytes become 16 with six NULs, 16 stay 16, and an
  // empty text stays empty and encrypts to "".
  padded.resize((padded.size() + kBlockSize - 1) / kBlockSize * kBlockSize, '\0');
  const DESRoundKeys keys = DESKeySchedule(KeyBlock(key));
  std::string out;
  out.reserve(padded.size());
  for (std::size_t offset = 0; offset < padded.size(); offset += kBlockSize)
    AppendBlock(out, DESCryptBlock(TextBlock(padded, offset), keys, false));
  return out;
}

std::string DESDecryptString(std::string_view data, std::string_view key) {
  const DESRoundKeys keys = DESKeySchedule(KeyBlock(key));
  std::string out;
  out.reserve(data.size());
  // The condition offset + 8 <= size keeps a trailing partial block out: 12 bytes decrypt as one
  // block.
  for (std::size_t offset = 0; offset + kBlockSize <= data.size(); offset += kBlockSize)
    AppendBlock(out, DESCryptBlock(TextBlock(data, offset), keys, true));
  while (!out.empty() && out.back() == '\0') out.pop_back();
  return out;
}

std::string DESEncryptHex(std::string_view text, std::string_view key) {
  return rtl::ToHex(DESEncryptString(text, key));
}

std::string DESDecryptHex(std::string_view hex, std::string_view key) {
  std::string bytes;
  bytes.reserve(hex.size() / 2);
  // Each pair of digits becomes one byte through HexTextToInt, which raises on a non-hex digit.
  // With "ABC", only "AB" is read.
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(HexTextToInt(hex.substr(i, 2)));
  return DESDecryptString(bytes, key);
}

std::uint64_t HexTextToInt(std::string_view text) {
  std::uint64_t value = 0;
  // For example, "1f" gives 1 * 16 + 15 = 31.
  for (const char c : text) value = value * 16 + HexDigitValue(c);
  return value;
}
