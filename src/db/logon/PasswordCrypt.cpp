/*
 * Encrypts and decrypts stored passwords with DES. On each call it derives the key text as the MD5
 * hexadecimal digest of a pass phrase read from the settings file in the application data folder.
 */
#include "db/logon/PasswordCrypt.h"

#include "db/logon/DESCipher.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/IniFile.h"

#include <openssl/evp.h>

namespace {

constexpr std::string_view kDefaultPassPhrase = "83069";
constexpr std::string_view kSettingsFile = "config.ini";
constexpr std::string_view kSettingsSection = "Security";
constexpr std::string_view kPassPhraseKey = "PasswordKey";

/// Read on every call, like the key text itself: a changed setting applies at once.
std::string PassPhrase() {
  const rtl::IniFile settings(rtl::AppDataFolder() + std::string(kSettingsFile));
  std::string phrase = settings.ReadString(kSettingsSection, kPassPhraseKey, kDefaultPassPhrase);
  // An empty PasswordKey line is treated like a missing one, so the default phrase applies.
  return phrase.empty() ? std::string(kDefaultPassPhrase) : phrase;
}

std::string CurrentKeyText() { return PasswordKeyText(PassPhrase()); }

} // namespace

std::string PasswordKeyText(std::string_view passPhrase) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // A failed digest raises EInternalError instead of yielding an empty key.
  if (EVP_Digest(passPhrase.data(), passPhrase.size(), digest, &length, EVP_md5(), nullptr) != 1)
    throw rtl::EInternalError("The MD5 digest is not available.");
  // MD5 gives 16 bytes, so the key text is always 32 hexadecimal digits.
  return rtl::ToHex(std::string_view(reinterpret_cast<const char*>(digest), length), rtl::HexCase::Lower);
}

std::string EncryptPassword(std::string_view password) { return DESEncryptHex(password, CurrentKeyText()); }

std::string DecryptPassword(std::string_view stored) { return DESDecryptHex(stored, CurrentKeyText()); }
