/*
 * Checks that SSH tunnel settings survive a trip through an INI section and through a
 * TSSHConnection. The fixture saves a fixed set of values with SaveToIni into a session file under
 * a configuration home that belongs to each test. Tests then check two things: the raw section
 * lines read through IniFile, which shows key order and the stored password text, and the values
 * LoadFromIni parses. Cases cover encrypted storage only when saving is asked for, sections
 * written by other means with missing keys, a load error for a malformed stored password, and
 * copying settings to and from a connection.
 */
#include "db/logon/SSHConnectionOption.h"

#include "db/logon/SSHConnection.h"
#include "platform/rtl/IniFile.h"
#include "platform/rtl/StringList.h"
#include "support/ConfigHome.h"
#include "support/ErrorText.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

class SSHConnectionOptionTest : public testing::Test {
protected:
  // The file sits in the fixture's own configuration folder, so every test starts without one and
  // all helpers share the same path.
  std::string SessionFile() const { return home_.AppFolder() + "task.ini"; }

  // Saves under TargetDB with the given flag. The password is always set in memory, so the flag
  // alone decides whether it reaches the file. The option is returned so a test can compare later
  // copies against it.
  TSSHConnectionOption Saved(bool savePassword) const {
    TSSHConnectionOption option;
    option.SSHHost = "gate.example.org";
    option.SSHPort = 2222;
    option.SSHUserName = "tunnel";
    option.SSHSavePassword = savePassword;
    option.SSHPassword = "password";
    option.SaveToIni(SessionFile(), "TargetDB");
    return option;
  }

  // Reads the section as raw name=value lines in file order, bypassing LoadFromIni so the exact
  // stored text can be compared.
  rtl::StringList SectionValues() const {
    rtl::StringList values;
    rtl::IniFile(SessionFile()).ReadSectionValues("TargetDB", values);
    return values;
  }

  testsupport::ConfigHome home_;
};

} // namespace

TEST_F(SSHConnectionOptionTest, PasswordIsWrittenEncryptedOnlyWhenSaved) {
  struct Case {
    bool savePassword;
    const char* stored;
    const char* readBack;
  };
  // Both cases save into the same file and section, so the second save must fully overwrite the
  // first. When the password is not saved, it is stored and read back as empty text.
  for (const Case& c : {Case{true, "34D246978B11C7A9", "password"}, Case{false, "", ""}}) {
    SCOPED_TRACE(c.savePassword ? "saved" : "not saved");
    Saved(c.savePassword);
    const rtl::StringList expected{
        "SSHHost=gate.example.org", "SSHPort=2222",
        "SSHUserName=tunnel",       std::string("SSHSavePassword=") + (c.savePassword ? "1" : "0"),
        "SSHPasswordEncrypted=1",   std::string("SSHPassword=") + c.stored};
    // Comparing whole lists checks key order and that no stale key from the earlier case remains.
    EXPECT_EQ(SectionValues(), expected);

    TSSHConnectionOption loaded;
    loaded.LoadFromIni(SessionFile(), "TargetDB");
    EXPECT_EQ(loaded.SSHHost, "gate.example.org");
    EXPECT_EQ(loaded.SSHPort, 2222);
    EXPECT_EQ(loaded.SSHUserName, "tunnel");
    EXPECT_EQ(loaded.SSHSavePassword, c.savePassword);
    // The flag reads true even when no password was kept, because the expected section shows
    // SSHPasswordEncrypted=1 in both cases.
    EXPECT_TRUE(loaded.SSHPasswordEncrypted);
    EXPECT_EQ(loaded.SSHPassword, c.readBack);
  }
  // Once written, the file must be readable and writable by its owner only, since it can hold a
  // password.
  struct stat status {};
  ASSERT_EQ(stat(SessionFile().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(SSHConnectionOptionTest, ReadsSectionsOthersWrote) {
  struct Case {
    const char* label;
    std::vector<std::pair<const char*, const char*>> keys;
    int port;
    bool savePassword;
    const char* password;
  };
  // Keys a case leaves out must fall back to port 22, not saved, and an empty password. An
  // encrypted password is decrypted even when the save flag is 0. With the encrypted flag 0, the
  // stored text is taken as is. Any boolean value not starting with 0 counts as true.
  const Case cases[] = {
      {"password kept although not saved",
       {{"SSHSavePassword", "0"}, {"SSHPasswordEncrypted", "1"}, {"SSHPassword", "F2959BE6F569CC71"}},
       22,
       false,
       "secret"},
      {"plain password",
       {{"SSHPasswordEncrypted", "0"}, {"SSHPassword", "F2959BE6F569CC71"}},
       22,
       false,
       "F2959BE6F569CC71"},
      {"Booleans false only when starting with 0", {{"SSHSavePassword", "yes"}, {"SSHPort", "4022"}}, 4022, true, ""},
      {"empty section", {}, 22, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    rtl::IniFile ini(SessionFile());
    // Erasing first keeps keys from an earlier case out of this one.
    ini.EraseSection("SourceDB");
    for (const auto& [key, value] : c.keys) ini.WriteString("SourceDB", key, value);
    TSSHConnectionOption option;
    option.LoadFromIni(SessionFile(), "SourceDB");
    EXPECT_EQ(option.SSHPort, c.port);
    EXPECT_EQ(option.SSHSavePassword, c.savePassword);
    EXPECT_EQ(option.SSHPassword, c.password);
  }
}

TEST_F(SSHConnectionOptionTest, StoredPasswordThatIsNotHexFailsTheLoad) {
  rtl::IniFile ini(SessionFile());
  ini.WriteString("SourceDB", "SSHPasswordEncrypted", "1");
  ini.WriteString("SourceDB", "SSHPassword", "typed by hand");
  TSSHConnectionOption option;
  // An encrypted flag over text that is not hex makes LoadFromIni throw, and ErrorOf returns this
  // message.
  EXPECT_EQ(ErrorOf([&] { option.LoadFromIni(SessionFile(), "SourceDB"); }), "Error: not a Hex String");
}

TEST_F(SSHConnectionOptionTest, CopiesSettingsToAndFromTheConnection) {
  const TSSHConnectionOption option = Saved(false);
  TSSHConnection connection;
  // A fresh connection starts on local port 4217; the round trip below copies only host, port,
  // user and password.
  EXPECT_EQ(connection.LocalPort, 4217);
  // Saved(false) still holds the password in memory, so the copy checks that it passes through
  // ApplyToConnection and LoadFromConnection.
  option.ApplyToConnection(connection);
  TSSHConnectionOption copy;
  copy.LoadFromConnection(connection);
  EXPECT_EQ(copy.SSHHost, option.SSHHost);
  EXPECT_EQ(copy.SSHPort, option.SSHPort);
  EXPECT_EQ(copy.SSHUserName, option.SSHUserName);
  EXPECT_EQ(copy.SSHPassword, option.SSHPassword);
}
