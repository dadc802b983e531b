#include "LogonDialogFixture.h"

#include "MysqlAccount.h"
#include "db/logon/DBLogon.h"
#include "db/logon/PasswordCrypt.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/IniFile.h"
#include "support/MysqlSchema.h"
#include "ui/logon/MysqlLogonForm.h"
#include "ui_MysqlLogonForm.h"

#include <QLabel>

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>

using testing::HasSubstr;
using testing::Not;

namespace uitest {
namespace {

using MysqlLogonTest = LogonDialogTest;

/// The files below folder that hold text.
std::vector<std::string> FilesHolding(const std::string& folder, const std::string& text) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.is_regular_file() && rtl::ReadFileBytes(entry.path().string()).find(text) != std::string::npos)
      found.push_back(entry.path().string());
  return found;
}

TEST_F(MysqlLogonTest, PasswordIsStoredEncryptedOnlyWithSavePasswordAndShownNowhere) {
  testsupport::MysqlSchema schema;
  const auto server = testsupport::MysqlUser();
  for (const bool save : {true, false}) {
    SCOPED_TRACE(save ? "Save Password" : "no Save Password");
    Open();
    FillMysql(server, schema.Name(), save);
    ConnectSide(Side::Target);

    EXPECT_EQ(StatusText(Side::Target), "Connected.");
    EXPECT_EQ(LogonDialogTest::SelectText(Logon(Side::Target).GetConnection(), "select database()"), schema.Name());
    const std::string logonFile = LogonDialogTest::NewestLogonFile(AppFolder() + "recent_dest_mysql_list.txt");
    const rtl::IniFile ini(logonFile);
    EXPECT_EQ(ini.ReadString("Mysql", "SavePassword", ""), save ? "1" : "0");
    EXPECT_EQ(ini.ReadString("Mysql", "Password", "missing"), save ? EncryptPassword(server.password) : "");
    EXPECT_EQ(ini.ReadString("Mysql", "Database", ""), schema.Name());
    EXPECT_EQ(FilesHolding(std::getenv("HOME"), server.password), std::vector<std::string>{});
    EXPECT_EQ(FilesHolding(AppFolder(), server.password), std::vector<std::string>{});
    EXPECT_THAT(LogText(), Not(HasSubstr(server.password)));
    EXPECT_TRUE(prompter.Shown.empty());
  }
  // Every connect ran the packet-size check, which this account may not change.
  EXPECT_THAT(LogText(), HasSubstr("max_allowed_packet set exception:"));
}

TEST_F(MysqlLogonTest, EmptyDatabaseChoosesTheFirstUserSchema) {
  // The account's password begins and ends with a blank: it is used as typed.
  const MysqlAccount account(2);
  Open();
  FillMysql(account.Server(), "", false);
  ConnectSide(Side::Target);

  ASSERT_EQ(StatusText(Side::Target), "Connected.") << testing::PrintToString(prompter.Shown);
  dac::Connection plain = testsupport::NewMysqlConnection(account.Server());
  plain.Connect();
  const std::string firstUserSchema = LogonDialogTest::SelectText(
      plain, "select SCHEMA_NAME from INFORMATION_SCHEMA.SCHEMATA where SCHEMA_NAME <> 'information_schema'");
  EXPECT_THAT(account.Schemas(), testing::Contains(firstUserSchema));
  EXPECT_EQ(LogonDialogTest::SelectText(Logon(Side::Target).GetConnection(), "select database()"), firstUserSchema);
  EXPECT_EQ(Mysql().cbbDatabase->currentText().toStdString(), firstUserSchema);
  EXPECT_THAT(rtl::ReadFileBytes(AppFolder() + "recent_dest_mysql_list.txt"),
              HasSubstr("|" + account.Server().user + "@" + account.Server().host + ":" +
                        std::to_string(account.Server().port) + ":" + firstUserSchema + "\r\n"));
}

TEST_F(MysqlLogonTest, DatabaseListLeavesTheSideClosed) {
  const MysqlAccount account(2);
  Open();
  FillMysql(account.Server(), account.Schemas()[1], false);
  ConnectSide(Side::Target);
  ASSERT_EQ(StatusText(Side::Target), "Connected.");

  Mysql().cbbDatabase->showPopup();
  Mysql().cbbDatabase->hidePopup();

  QStringList items;
  for (int i = 0; i < Mysql().cbbDatabase->count(); ++i) items << Mysql().cbbDatabase->itemText(i);
  EXPECT_TRUE(items.contains(QString::fromStdString(account.Schemas()[0]))) << items.join(",").toStdString();
  EXPECT_EQ(Mysql().cbbDatabase->currentText().toStdString(), account.Schemas()[1]);
  EXPECT_FALSE(Logon(Side::Target).IsConnected());
  EXPECT_EQ(StatusText(Side::Target), "Not Connected.");
  EXPECT_TRUE(prompter.Shown.empty());
}

} // namespace
} // namespace uitest
