/*
 * Checks how stored passwords are encrypted. The DES key text is the lower-case MD5 hex of a pass
 * phrase, and the password is DES-encrypted with it and kept as upper-case hex. The fixture's
 * ConfigHome supplies the settings folder from which the pass phrase is read. Without a
 * PasswordKey in config.ini the same stored forms come out as below, and decryption is also
 * checked on hand-edited and invalid input.
 */
#include "db/logon/PasswordCrypt.h"

#include "db/logon/DESCipher.h"
#include "platform/rtl/IniFile.h"
#include "support/ConfigHome.h"
#include "support/ErrorText.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace std::string_literals;

namespace {

class PasswordCrypt : public testing::Test {
protected:
  testsupport::ConfigHome home_;
};

} // namespace

TEST(PasswordKeyText, IsTheMd5DigestInLowerCaseHex) {
  EXPECT_EQ(PasswordKeyText(""), "d47674ac2c7e54972b55dccb0338e717");
  EXPECT_EQ(PasswordKeyText("abc"), "9098b617171e5464c43a69093fed6963");
  EXPECT_EQ(PasswordKeyText("83069"), "0d2314767483c04cc74437f735af1cbe");
}

TEST_F(PasswordCrypt, StoredFormsAreThoseEveryInstallationWrites) {
  struct Case {
    std::string password;
    std::string stored;
  };
  // Each 8 bytes of password give 16 hex digits, so password1 takes two blocks, and its first
  // block equals that of password.
  const Case cases[] = {
      {"", ""},
      {"secret", "F2959BE6F569CC71"},
      {"password", "34D246978B11C7A9"},
      {"password1", "3435176F89DFF37AC241ECA5A7DDD0F8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.password);
    EXPECT_EQ(EncryptPassword(c.password), c.stored);
    EXPECT_EQ(DecryptPassword(c.stored), c.password);
  }
}

TEST_F(PasswordCrypt, DecryptionToleratesWhatHandEditedFilesHold) {
  struct Case {
    const char* label;
    std::string stored;
    std::string password;
  };
  // Digits are read in blocks of 16. Leftover digits that do not fill a block are dropped, and the
  // NUL padding is removed.
  const Case cases[] = {
      {"lower-case digits", "34a808059670095fc06b8a213e3b6f0c", "password1"},
      {"odd last digit ignored", "F230C910643FDB611", "secret"},
      {"trailing partial block ignored", "3491978AC297865D4E96", "password"},
      {"less than a block", "F2A1E3", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(DecryptPassword(c.stored), c.password);
  }
}

TEST_F(PasswordCrypt, RoundTripKeepsEveryPasswordNotEndingInNul) {
  for (const std::string& password :
       {"a"s, "12345678"s, "123456789"s, "Grüße, 密码!"s, "in\0side"s, "  blanks  "s, std::string(40, 'x')}) {
    SCOPED_TRACE(password);
    const std::string stored = EncryptPassword(password);
    // Stored length is whole 8-byte blocks times 16 digits: 9 characters give 2 blocks, which is
    // 32 digits.
    EXPECT_EQ(stored.size(), (password.size() + 7) / 8 * 16);
    EXPECT_EQ(stored.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_EQ(DecryptPassword(stored), password);
    // Encryption is deterministic, so the same password always gives the same text.
    EXPECT_EQ(EncryptPassword(password), stored);
  }
}

TEST_F(PasswordCrypt, RefusesWhatItCannotStoreOrRead) {
  // A trailing NUL could not be told apart from padding, so it is refused.
  EXPECT_EQ(ErrorOf([] { EncryptPassword("abc\0"s); }), "Error: the last char is NULL char.");
  EXPECT_EQ(ErrorOf([] { DecryptPassword("F2Z9K6US5484186V"); }), "Error: not a Hex String");
  EXPECT_EQ(ErrorOf([] { DecryptPassword("secret!!"); }), "Error: not a Hex String");
}

TEST_F(PasswordCrypt, PassPhraseComesFromConfigIniWhenSet) {
  rtl::IniFile config(home_.AppFolder() + "config.ini");
  config.WriteString("Security", "PasswordKey", "site phrase");
  const std::string stored = EncryptPassword("secret");
  EXPECT_EQ(stored, DESEncryptHex("secret", PasswordKeyText("site phrase")));
  EXPECT_EQ(DecryptPassword(stored), "secret");

  // Other keys in config.ini do not matter, and once PasswordKey is deleted the default stored
  // form returns.
  config.WriteString("DBImport", "DefaultFieldType", "text");
  config.DeleteKey("Security", "PasswordKey");
  EXPECT_EQ(EncryptPassword("secret"), "F2959BE6F569CC71");
}
