/*
 * Checks MySQL logons that pass through an SSH tunnel: the first connect's host-key question, what
 * the saved logon keeps, the database list opening and closing the tunnel, the tunnel's error, and
 * the order in which missing fields are named. The tests use MySQL and SSH services described by
 * the test support, fill the fixture's MySQL and SSH pages, connect a side, then read the
 * prompter's record. Questions and messages are counted, so an unexpected prompt fails the checks.
 */
#include "LogonDialogFixture.h"

#include "db/logon/DBLogon.h"
#include "db/logon/SSHConnection.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/IniFile.h"
#include "support/FolderSnapshot.h"
#include "support/KeyFingerprint.h"
#include "support/LocalSockets.h"
#include "support/MysqlSchema.h"
#include "ui/logon/DBToDBLogonForm.h"
#include "ui/logon/MysqlLogonForm.h"
#include "ui_MysqlLogonForm.h"
#include "ui_SqliteLogonForm.h"

#include <QLabel>

#include <sys/stat.h>

#include <gmock/gmock.h>

#include <cstdlib>
#include <functional>

using testing::HasSubstr;

namespace uitest {
namespace {

using SshLogonTest = LogonDialogTest;

TEST_F(SshLogonTest, FirstConnectAsksForTheKeyAndRunsThroughTheTunnel) {
  testsupport::MysqlSchema schema;
  const auto mysql = testsupport::MysqlUser();
  const auto ssh = testsupport::Ssh();
  Open();
  // Only the tunnel reaches the database: the server's name is resolved behind the SSH server.
  FillMysql({"database.behind.gateway", mysql.port, mysql.user, mysql.password}, schema.Name(), true);
  FillSsh(ssh.port, false);
  // The unknown server key raises a question, and the planned yes accepts it.
  prompter.PlanAnswer(true);
  ConnectSide(Side::Target);

  ASSERT_EQ(StatusText(Side::Target), "Connected.") << testing::PrintToString(prompter.Shown);
  ASSERT_EQ(prompter.Questions.size(), 1u);
  // The question quotes the fingerprint of the service's host key and a 256-bit length, with CR LF
  // between lines.
  EXPECT_EQ(prompter.Questions[0],
            "The authenticity of server can not be verified.\r\n"
            "Fingerprint for the key received from server: " +
                testsupport::FingerprintOfKeyFile(testsupport::ServiceValue("LITHOMERE_SSH_HOST_KEY")) +
                ".\r\n"
                "Key length: 256 bits.\r\n"
                "Are you sure you want to continue connecting?");
  const std::string knownHosts = rtl::ReadFileBytes(AppFolder() + "known_hosts");
  // Accepting writes one line to known_hosts, readable and writable by its owner only.
  EXPECT_EQ(std::count(knownHosts.begin(), knownHosts.end(), '\n'), 1) << knownHosts;
  struct stat status {};
  ASSERT_EQ(stat((AppFolder() + "known_hosts").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);

  TDBLogon& logon = Logon(Side::Target);
  // The question belongs to the frame's connect only.
  EXPECT_FALSE(logon.SSHConnection->OnConfirmServerKey);
  // The MySQL connection goes to the tunnel's local end: loopback at the tunnel's local port.
  EXPECT_EQ(logon.Connection->Server(), "127.0.0.1");
  EXPECT_EQ(logon.Connection->Port(), logon.SSHConnection->LocalPort);
  EXPECT_EQ(SelectText(logon.GetConnection(), "select database()"), schema.Name());
  const std::string name =
      "SSH " + mysql.user + "@" + ssh.host + ":" + std::to_string(mysql.port) + ":" + schema.Name();
  EXPECT_THAT(rtl::ReadFileBytes(AppFolder() + "recent_dest_mysql_list.txt"), HasSubstr("|" + name + "\r\n"));
  // Without the SSH page's "Save Password" the SSH password stays out of the file.
  const rtl::IniFile ini(NewestLogonFile(AppFolder() + "recent_dest_mysql_list.txt"));
  EXPECT_EQ(ini.ReadString("Mysql", "UseSSH", ""), "1");
  EXPECT_EQ(ini.ReadString("Mysql", "SSHSavePassword", ""), "0");
  EXPECT_EQ(ini.ReadString("Mysql", "SSHPassword", "missing"), "");
  EXPECT_THAT(rtl::ReadFileBytes(ini.FileName()), testing::Not(HasSubstr(ssh.password)));

  // The key is known now: a second connect asks nothing.
  ConnectSide(Side::Target);
  EXPECT_EQ(StatusText(Side::Target), "Connected.");
  // Still one question, as the stored key is accepted without asking.
  EXPECT_EQ(prompter.Questions.size(), 1u);

  // Listing the databases opens the side through the tunnel and closes both again.
  Mysql().cbbDatabase->showPopup();
  Mysql().cbbDatabase->hidePopup();
  EXPECT_GE(Mysql().cbbDatabase->findText(QString::fromStdString(schema.Name())), 0);
  EXPECT_EQ(StatusText(Side::Target), "Not Connected.");
  EXPECT_FALSE(logon.IsConnected());
  EXPECT_FALSE(logon.SSHConnection->IsConnected());
  EXPECT_EQ(prompter.Questions.size(), 1u);
  // front() is read only on failure, when a message exists.
  EXPECT_EQ(prompter.Messages.size(), 0u) << prompter.Messages.front().second;
}

// The tunnel cannot reach its SSH server here, so listing must raise one error and leave side and
// tunnel closed.
TEST_F(SshLogonTest, DatabaseListShowsTheTunnelsErrorAndStaysClosed) {
  testsupport::MysqlSchema schema;
  Open();
  FillMysql(testsupport::MysqlUser(), schema.Name(), false);
  FillSsh(localsockets::FreePortRun(1), false);

  Mysql().cbbDatabase->showPopup();
  Mysql().cbbDatabase->hidePopup();

  ASSERT_EQ(prompter.Messages.size(), 1u);
  EXPECT_EQ(prompter.Messages[0].first, TMessageKind::Error);
  EXPECT_THAT(prompter.Messages[0].second, HasSubstr("Can not connect to SSH server"));
  EXPECT_EQ(StatusText(Side::Target), "Not Connected.");
  EXPECT_FALSE(Logon(Side::Target).IsConnected());
  EXPECT_FALSE(Logon(Side::Target).SSHConnection->IsConnected());
}

// Each case fills one more field and connects again, expecting the next missing one to be named,
// focused and shown on its page; the cases build on each other, so their order matters.
TEST_F(SshLogonTest, MissingFieldsAreNamedBeforeAnythingIsTried) {
  Open();
  const auto ssh = testsupport::Ssh();
  struct Case {
    Side side;
    std::function<void()> fill;
    std::string message;
    std::function<QWidget*()> focused;
    std::function<QWidget*()> page;
  };
  Ui::TMysqlLogonForm& ui = Mysql();
  const std::vector<Case> cases = {
      {Side::Target, [&] { Check(*ui.chkUseSSH, true); }, "Please input SSH Host Address.",
       [&] { return ui.edSSHHost; }, [&] { return ui.tsSSH; }},
      {Side::Target, [&] { Type(*ui.edSSHHost, ssh.host); }, "Please input SSH Username.",
       [&] { return ui.edSSHUserName; }, [&] { return ui.tsSSH; }},
      {Side::Target, [&] { Type(*ui.edSSHUserName, ssh.user); }, "Please input SSH Password.",
       [&] { return ui.edSSHPassword; }, [&] { return ui.tsSSH; }},
      {Side::Source, [] {}, "Please input Sqlite file name.", [&] { return Sqlite().edtSqliteFile; },
       [] { return nullptr; }},
  };
  // A refused connect must leave the application folder's files exactly as in this snapshot.
  const auto before = testsupport::FolderSnapshot(AppFolder());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    prompter.Clear();
    // The MySQL page is made current each time, so a switch to the SSH page can only come from the
    // connect.
    ui.pgcLogon->setCurrentWidget(ui.tsMySQL);
    c.fill();
    ConnectSide(c.side);
    EXPECT_EQ(prompter.Shown, std::vector<std::string>{c.message});
    // The SQLite case has no page to check, only focus.
    if (QWidget* page = c.page()) {
      EXPECT_EQ(ui.pgcLogon->currentWidget(), page);
    }
    EXPECT_TRUE(c.focused()->hasFocus());
    EXPECT_EQ(StatusText(c.side), "Not Connected.");
    EXPECT_FALSE(Logon(c.side).IsConnected());
    EXPECT_EQ(testsupport::FolderSnapshot(AppFolder()), before);
  }
}

} // namespace
} // namespace uitest
