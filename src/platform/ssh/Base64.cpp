/*
 * Decodes base64 with OpenSSL's EVP_DecodeBlock after padding the text to whole groups of four
 * characters, as that call needs.
 */
#include "platform/ssh/Base64.h"

#include <openssl/evp.h>

namespace ssh {

std::string DecodeBase64(std::string_view text) {
  std::string padded(text);
  padded.append((4 - padded.size() % 4) % 4, '=');
  std::string bytes(padded.size() / 4 * 3, '\0');
  const int length =
      EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                      reinterpret_cast<const unsigned char*>(padded.data()), static_cast<int>(padded.size()));
  if (length < 0) return {};
  // EVP_DecodeBlock counts each "=" as an output byte, so these are cut off: "QQ" becomes "QQ==",
  // decodes to 3 bytes, less 2 gives 1.
  const std::size_t pads = padded.size() - padded.find_last_not_of('=') - 1;
  bytes.resize(static_cast<std::size_t>(length) - pads);
  return bytes;
}

} // namespace ssh
