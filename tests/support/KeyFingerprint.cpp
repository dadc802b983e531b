#include "support/KeyFingerprint.h"

#include <openssl/evp.h>

#include <fstream>
#include <iomanip>
#include <sstream>

namespace testsupport {

std::string FingerprintOfKeyFile(const std::string& path) {
  std::ifstream in(path);
  std::string type, base64;
  in >> type >> base64;
  std::string blob(base64.size() / 4 * 3, '\0');
  int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(blob.data()),
                               reinterpret_cast<const unsigned char*>(base64.data()), static_cast<int>(base64.size()));
  length -= static_cast<int>(base64.size() - base64.find_last_not_of('=') - 1);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int digestLength = 0;
  EVP_Digest(blob.data(), static_cast<std::size_t>(length), digest, &digestLength, EVP_sha256(), nullptr);
  std::ostringstream hex;
  for (unsigned int i = 0; i < digestLength; ++i) {
    if (i > 0) hex << ':';
    hex << std::hex << std::setw(2) << std::setfill('0') << static_cast<int>(digest[i]);
  }
  return hex.str();
}

} // namespace testsupport
