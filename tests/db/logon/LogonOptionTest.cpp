/*
 * Tests how MySQL and SQLite logon options move between session ini sections, command-line
 * parameters and their own fields. Sections are written with SaveToIni, checked as raw text, and
 * read back with LoadFromIni. Hand-written sections check how Booleans, quotes and stored
 * passwords are read. Further tests cover prefixed and bare command-line keys, the quoted
 * command-line text, Validate's messages and the log text.
 */
#include "db/logon/MysqlDBLogonOption.h"
#include "db/logon/SqliteDBLogonOption.h"

#include "db/logon/PasswordCrypt.h"
#include "db/logon/SSHConnectionOption.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/IniFile.h"
#include "support/ConfigHome.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

namespace {

constexpr const char* kSection = "TargetDB";

// Replaces the whole file, so each hand-made section starts from a file that holds only it.
void WriteText(const std::string& fileName, const std::string& text) { rtl::WriteFileAtomically(fileName, text); }

// Keeps only the permission bits, so the result compares with octal modes such as 0600.
unsigned FileMode(const std::string& fileName) {
  struct stat info {};
  stat(fileName.c_str(), &info);
  return info.st_mode & 0777;
}

class LogonOptionIni : public ::testing::Test {
protected:
  std::string File() const { return dir.File("task.uld"); }
  // Returns the whole file, which in these tests holds just the one section.
  std::string Section() const { return rtl::ReadFileBytes(File()); }

  testsupport::ConfigHome home; // the pass phrase of stored passwords comes from the settings folder
  testsupport::TempDir dir;
};

TEST_F(LogonOptionIni, MysqlSectionIsWrittenKeyByKeyInOrderAndPrivately) {
  TMysqlDBLogonOption option;
  option.SavePassword = true;
  option.Password = "s3cret";
  option.UseUnicode = "true";
  option.Server = "db.example";
  option.Port = "3307";
  option.Username = "joe";
  option.Database = "shop";
  option.SaveToIni(File(), kSection);

  // Keys come in a fixed order: the password keys, UseUnicode and UseSSH, DBType, then the kind's
  // own keys. The password is stored encrypted, and the text true is written as 1.
  EXPECT_EQ(Section(), "[TargetDB]\n"
                       "SavePassword=1\n"
                       "PasswordEncrypted=1\n"
                       "Password=" +
                           EncryptPassword("s3cret") +
                           "\n"
                           "UseUnicode=1\n"
                           "UseSSH=0\n"
                           "DBType=MySQL\n"
                           "Server=db.example\n"
                           "Port=3307\n"
                           "Username=joe\n"
                           "Database=shop\n");
  // The session file is created with owner-only read and write permission.
  EXPECT_EQ(FileMode(File()), 0600u);

  TMysqlDBLogonOption read;
  read.LoadFromIni(File(), kSection);
  EXPECT_EQ(read.Password, "s3cret");
  EXPECT_TRUE(read.PasswordEncrypted);
  // Reading back gives True, not the original lower-case text.
  EXPECT_EQ(read.UseUnicode, "True");
  EXPECT_EQ(read.Server, "db.example");
  EXPECT_EQ(read.Port, "3307");
  EXPECT_EQ(read.Username, "joe");
  EXPECT_EQ(read.Database, "shop");
}

TEST_F(LogonOptionIni, SshKeysFollowTheCommonKeysOnlyWhenTheTunnelIsUsed) {
  TSqliteDBLogonOption option;
  option.Database = "/data/a.db";
  option.UseSSH = true;
  option.SSHOption->SSHHost = "gate";
  option.SSHOption->SSHPort = 2222;
  option.SaveToIni(File(), "SourceDB");

  // With UseSSH on, SSHHost and SSHPort follow DBType directly, before the kind's own Database
  // key.
  EXPECT_NE(Section().find("UseSSH=1\nDBType=SQLite\nSSHHost=gate\nSSHPort=2222\n"), std::string::npos) << Section();
  EXPECT_NE(Section().find("\nDatabase=/data/a.db\n"), std::string::npos);

  TSqliteDBLogonOption read;
  // The section name is matched without regard to case.
  read.LoadFromIni(File(), "sourcedb");
  EXPECT_TRUE(read.UseSSH);
  EXPECT_EQ(read.SSHOption->SSHHost, "gate");
  EXPECT_EQ(read.SSHOption->SSHPort, 2222);
  EXPECT_EQ(read.Database, "/data/a.db");
}

TEST_F(LogonOptionIni, PasswordKeysFollowTheSaveFlag) {
  struct Case {
    bool savePassword;
    std::string password;
    std::string written;
  };
  // A password that is not saved is written empty, and an empty saved password still gets
  // PasswordEncrypted=1 with an empty value.
  const std::vector<Case> cases{
      {false, "s3cret", "SavePassword=0\nPasswordEncrypted=0\nPassword=\n"},
      {true, "", "SavePassword=1\nPasswordEncrypted=1\nPassword=\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    TMysqlDBLogonOption option;
    option.SavePassword = c.savePassword;
    option.Password = c.password;
    option.SaveToIni(File(), kSection);
    // 11 is the length of the header line "[TargetDB]" plus its newline.
    EXPECT_EQ(Section().substr(0, 11 + c.written.size()), "[TargetDB]\n" + c.written);
    // In neither case does the clear password reach the file.
    EXPECT_EQ(Section().find("s3cret"), std::string::npos);
  }
}

// Expected fields after reading one hand-made section; when a key is absent, Port defaults to 3306
// and UseUnicode to False.
struct ReadCase {
  const char* name;
  std::string section;
  std::string password;
  bool passwordEncrypted;
  std::string useUnicode;
  bool useSSH;
  std::string sshHost;
  std::string port;
};

TEST_F(LogonOptionIni, HandMadeSectionsReadAsSpecified) {
  // A Boolean is true for any non-empty value not starting with 0, and an empty value gives the
  // default. SSHHost is read only when UseSSH is on, so UseSSH=00 leaves it empty. Quotes and
  // surrounding blanks are stripped, and without SavePassword the password is dropped.
  const std::vector<ReadCase> cases{
      {"password ignored without SavePassword", "SavePassword=0\nPasswordEncrypted=0\nPassword=plain\n", "", false,
       "False", false, "", "3306"},
      {"plain password when not marked encrypted", "SavePassword=1\nPasswordEncrypted=0\nPassword=plain\n", "plain",
       false, "False", false, "", "3306"},
      {"any value not starting with 0 is true", "SavePassword=yes\nPassword=plain\nUseUnicode=True\n", "plain", false,
       "True", false, "", "3306"},
      {"0-prefixed value is false", "UseUnicode=0x\nUseSSH=00\nSSHHost=gate\n", "", false, "False", false, "", "3306"},
      {"empty Boolean gives the default", "UseUnicode=\nUseSSH=\n", "", false, "False", false, "", "3306"},
      {"SSH keys read with UseSSH", "UseSSH=1\nSSHHost=gate\nPort=3310\n", "", false, "False", true, "gate", "3310"},
      {"quoted and padded values", "Port= \"3311\" \nUseUnicode=\" 1\"\n", "", false, "True", false, "", "3311"},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteText(File(), std::string("[TargetDB]\n") + c.section);
    TMysqlDBLogonOption option;
    option.LoadFromIni(File(), kSection);
    EXPECT_EQ(option.Password, c.password);
    EXPECT_EQ(option.PasswordEncrypted, c.passwordEncrypted);
    EXPECT_EQ(option.UseUnicode, c.useUnicode);
    EXPECT_EQ(option.UseSSH, c.useSSH);
    EXPECT_EQ(option.SSHOption->SSHHost, c.sshHost);
    EXPECT_EQ(option.Port, c.port);
  }
}

TEST_F(LogonOptionIni, MissingFileReadsAsDefaults) {
  TMysqlDBLogonOption option;
  option.Password = "old";
  // Loading from a missing file resets the fields to defaults and drops the earlier password.
  option.LoadFromIni(dir.File("none.uld"), kSection);
  EXPECT_EQ(option.Password, "");
  EXPECT_FALSE(option.SavePassword);
  EXPECT_EQ(option.Port, "3306");
  EXPECT_EQ(option.UseUnicode, "False");
}

TEST_F(LogonOptionIni, EncryptedPasswordThatIsNotHexFailsTheLoad) {
  // A password marked encrypted must be hex; the decrypt error reaches the caller unchanged.
  WriteText(File(), "[TargetDB]\nSavePassword=1\nPasswordEncrypted=1\nPassword=xyz\n");
  TMysqlDBLogonOption option;
  try {
    option.LoadFromIni(File(), kSection);
    FAIL() << "no exception";
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(e.Message(), "Error: not a Hex String");
  }
}

rtl::StringList Params(std::initializer_list<std::string> lines) { return rtl::StringList(lines); }

TEST(MysqlDBLogonOption, CommandLineKeysFallBackToTheBareNames) {
  struct Case {
    const char* name;
    rtl::StringList params;
    std::vector<std::string> expected; // username, password, server, database, port, unicode
  };
  // Prefixed keys win over bare keys, bare keys match in any case, and values are trimmed. A
  // prefixed key holding only blanks counts as missing. UseUnicode keeps the case of the given
  // text, and absent keys leave fields empty, Port included.
  const std::vector<Case> cases{
      {"prefixed keys",
       Params({"mysql_username=joe", "mysql_password=pw", "mysql_server=srv", "mysql_database=db", "mysql_port=3307",
               "mysql_unicode=TRUE", "username=x", "server=x"}),
       {"joe", "pw", "srv", "db", "3307", "true"}},
      {"bare keys",
       Params({"USERNAME=joe", "password= pw ", "server=srv", "database=db", "port=3308", "unicode=False"}),
       {"joe", "pw", "srv", "db", "3308", "false"}},
      {"blank prefixed value falls back", Params({"mysql_server=   ", "server=srv"}), {"", "", "srv", "", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMysqlDBLogonOption option;
    option.SavePassword = true;
    option.LoadFromParams(c.params);
    EXPECT_EQ((std::vector<std::string>{option.Username, option.Password, option.Server, option.Database, option.Port,
                                        option.UseUnicode}),
              c.expected);
    // Loading from parameters leaves SavePassword as it was and never turns the tunnel on.
    EXPECT_TRUE(option.SavePassword);
    EXPECT_FALSE(option.UseSSH);
  }
}

TEST(SqliteDBLogonOption, CommandLineKeysFallBackToTheBareNamesButUnicodeHasNone) {
  TSqliteDBLogonOption option;
  // SQLite has no bare unicode key, so unicode=true is ignored and UseUnicode stays False.
  option.LoadFromParams(Params({"database=/data/a.db", "sqlite_password=pw", "unicode=true"}));
  EXPECT_EQ(option.Database, "/data/a.db");
  EXPECT_EQ(option.Password, "pw");
  EXPECT_EQ(option.UseUnicode, "False");

  // sqlite_database wins over database, whatever order the lines come in.
  option.LoadFromParams(Params({"sqlite_database=/data/b.db", "database=/data/a.db", "sqlite_unicode=TRUE"}));
  EXPECT_EQ(option.Database, "/data/b.db");
  EXPECT_EQ(option.UseUnicode, "true");
}

TEST_F(LogonOptionIni, UnicodeFromTheCommandLineIsWrittenAsABoolean) {
  TMysqlDBLogonOption option;
  option.LoadFromParams(Params({"mysql_unicode=TRUE"}));
  option.SaveToIni(File(), kSection);
  // Any case of true is written as 1, and other text is written as 0.
  EXPECT_NE(Section().find("\nUseUnicode=1\n"), std::string::npos);

  option.UseUnicode = "maybe";
  option.SaveToIni(File(), kSection);
  EXPECT_NE(Section().find("\nUseUnicode=0\n"), std::string::npos);
}

TEST(LogonOption, CommandLineTextQuotesEveryValueAndLeavesThePasswordOut) {
  TMysqlDBLogonOption mysql;
  mysql.Username = "joe";
  mysql.Password = "pw$1";
  mysql.Server = "srv";
  mysql.Database = "a \"b\" $c `d` \\e";
  mysql.Port = "3306";
  mysql.UseUnicode = "true";
  // The password is left out. Each pair starts with a blank, each value is wrapped in double
  // quotes, and double quote, dollar, backquote and backslash are escaped with a backslash.
  EXPECT_EQ(mysql.GetCmdLineParams(), " mysql_username=\"joe\" mysql_server=\"srv\""
                                      " mysql_database=\"a \\\"b\\\" \\$c \\`d\\` \\\\e\""
                                      " mysql_port=\"3306\" mysql_unicode=\"true\"");

  TSqliteDBLogonOption sqlite;
  sqlite.Database = "/data/my file.db";
  sqlite.Password = "pw";
  sqlite.UseUnicode = "False";
  // The SQLite text has only the database and unicode keys.
  EXPECT_EQ(sqlite.GetCmdLineParams(), " sqlite_database=\"/data/my file.db\" sqlite_unicode=\"False\"");
}

TEST(LogonOption, ValidateReportsTheFirstMissingSetting) {
  struct Case {
    std::vector<std::string> settings; // username, password, server, port
    std::string message;
  };
  // Checks run in the order username, password, server, port, and the first empty one sets the
  // message. Port is only checked for being non-empty, so x passes.
  const std::vector<Case> cases{
      {{"", "", "", ""}, "Please enter Username."},
      {{"joe", "", "", ""}, "Please enter Password."},
      {{"joe", "pw", "", ""}, "Please enter Server (hostname or ip)."},
      {{"joe", "pw", "srv", ""}, "Please enter Port."},
      {{"joe", "pw", "srv", "x"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    TMysqlDBLogonOption option;
    option.Username = c.settings[0];
    option.Password = c.settings[1];
    option.Server = c.settings[2];
    option.Port = c.settings[3];
    // Validate returns true exactly when the message is empty.
    EXPECT_EQ(option.Validate(), c.message.empty());
    EXPECT_EQ(option.ErrorMessage, c.message);
  }
}

TEST(LogonOption, CommandLineWithoutPortIsRejectedByValidate) {
  TMysqlDBLogonOption option;
  // Parameters leave Port empty rather than taking the 3306 that an ini load gives by default.
  option.LoadFromParams(Params({"username=joe", "password=pw", "server=srv"}));
  EXPECT_FALSE(option.Validate());
  EXPECT_EQ(option.ErrorMessage, "Please enter Port.");
}

TEST(LogonOption, SqliteValidateNamesTheFileAsEntered) {
  testsupport::TempDir dir;
  TSqliteDBLogonOption option;
  EXPECT_FALSE(option.Validate());
  EXPECT_EQ(option.ErrorMessage, "Please choose Sqlite file.");

  option.Database = dir.File("missing.db");
  EXPECT_FALSE(option.Validate());
  // The message holds the path exactly as entered.
  EXPECT_EQ(option.ErrorMessage, "File " + dir.File("missing.db") + " not exists.");

  // An empty file is enough to pass validation.
  rtl::WriteFileAtomically(option.Database, "");
  EXPECT_TRUE(option.Validate());
}

TEST(LogonOption, LogTextNamesKindTunnelAndUnicodeButNoPassword) {
  TMysqlDBLogonOption option;
  option.Password = "s3cret";
  option.UseSSH = true;
  option.UseUnicode = "True";
  // True is logged as -1, and the password is not part of the text.
  EXPECT_EQ(option.GetLogText(), "DBType: MySQL, UseSSH: -1, UseUnicode: True");
  EXPECT_EQ(option.GetTypeName(), "MySQL");
}

} // namespace
