#include "LogonDialogFixture.h"

#include "db/logon/DBLogon.h"
#include "db/logon/SSHConnection.h"
#include "platform/dac/Connection.h"
#include "platform/rtl/Files.h"
#include "support/ErrorText.h"
#include "support/FolderSnapshot.h"
#include "support/LocalSockets.h"
#include "support/MysqlSchema.h"
#include "support/SshdProcess.h"
#include "support/TempDir.h"
#include "ui/logon/DBLogonForm.h"
#include "ui/logon/MysqlLogonForm.h"
#include "ui_MysqlLogonForm.h"
#include "ui_SqliteLogonForm.h"

#include <QLabel>

#include <gmock/gmock.h>

#include <filesystem>
#include <memory>

namespace uitest {
namespace {

/// Where the MySQL page says it went, after the reason of a failed logon.
std::string Where(const testsupport::MysqlServer& server) {
  return "\r\nMySQL server: " + server.host + ", port " + std::to_string(server.port);
}

/// The message the database provider itself gives for these settings, and where it went.
std::string PlainMysqlError(const testsupport::MysqlServer& server, const std::string& database) {
  dac::Connection connection = testsupport::NewMysqlConnection(server, database);
  return ErrorOf([&] { connection.Connect(); }) + Where(server);
}

/// The message the SSH tunnel itself gives for these settings; a key question is answered with
/// answer (and a key accepted so is stored).
std::string PlainSshError(int sshPort, const std::string& password, bool answer) {
  const auto ssh = testsupport::Ssh();
  TSSHConnection connection;
  connection.Host = ssh.host;
  connection.Port = sshPort;
  connection.UserName = ssh.user;
  connection.Password = password;
  connection.RemotePort = testsupport::MysqlUser().port;
  connection.LocalPort = localsockets::FreePortRun(4);
  connection.OnConfirmServerKey = [answer](const std::string&) { return answer; };
  return ErrorOf([&] { connection.Connect(); });
}

std::string RandomBytes() {
  std::string bytes(4096, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
  return bytes;
}

class LogonFailureTest;
struct FailureCase;
void PrintTo(const FailureCase& c, std::ostream* os);

struct FailureCase {
  const char* name;
  std::string_view sourceKind;
  std::string_view targetKind;
  Side side;
  /// Opens the dialog, fills the side and plans the prompter's answers; gives the message the
  /// connect must fail with.
  std::string (*arrange)(LogonFailureTest& test);
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class LogonFailureTest : public LogonDialogTest, public testing::WithParamInterface<FailureCase> {
public:
  testsupport::TempDir dir;
  testsupport::MysqlSchema schema;
  std::unique_ptr<testsupport::TempDir> sshdFolder;
  std::unique_ptr<SshdProcess> sshd;
  /// A file that must not come into being.
  std::string mustNotExist;
};

std::string WrongMysqlPassword(LogonFailureTest& test) {
  auto server = testsupport::MysqlUser();
  server.password += "-wrong";
  test.FillMysql(server, test.schema.Name(), true);
  return PlainMysqlError(server, test.schema.Name());
}

std::string ClosedMysqlPort(LogonFailureTest& test) {
  auto server = testsupport::MysqlUser();
  server.port = localsockets::FreePortRun(1);
  test.FillMysql(server, test.schema.Name(), true);
  return PlainMysqlError(server, test.schema.Name());
}

std::string NothingListensOnTheSshPort(LogonFailureTest& test) {
  const int port = localsockets::FreePortRun(1);
  test.FillMysql(testsupport::MysqlUser(), test.schema.Name(), true);
  test.FillSsh(port, true);
  return PlainSshError(port, testsupport::Ssh().password, false) + Where(testsupport::MysqlUser());
}

std::string WrongSshPasswordForAKnownKey(LogonFailureTest& test) {
  const auto ssh = testsupport::Ssh();
  EXPECT_EQ(PlainSshError(ssh.port, ssh.password, true), "no exception");
  test.FillMysql(testsupport::MysqlUser(), test.schema.Name(), true);
  test.FillSsh(ssh.port, true);
  LogonDialogTest::Type(*test.Mysql().edSSHPassword, ssh.password + "-wrong");
  return PlainSshError(ssh.port, ssh.password + "-wrong", false) + Where(testsupport::MysqlUser());
}

std::string UnknownKeyCancelled(LogonFailureTest& test) {
  const auto ssh = testsupport::Ssh();
  test.FillMysql(testsupport::MysqlUser(), test.schema.Name(), true);
  test.FillSsh(ssh.port, true);
  test.prompter.PlanAnswer(false);
  const std::string expected = PlainSshError(ssh.port, ssh.password, false);
  EXPECT_THAT(expected, testing::EndsWith("was not accepted. The connection is refused."));
  return expected + Where(testsupport::MysqlUser());
}

std::string ChangedKeyOfOwnServer(LogonFailureTest& test) {
  const auto ssh = testsupport::Ssh();
  test.sshdFolder = std::make_unique<testsupport::TempDir>();
  test.sshd = std::make_unique<SshdProcess>(test.sshdFolder->Path(), ssh.user);
  EXPECT_EQ(PlainSshError(test.sshd->Port(), ssh.password, true), "no exception");
  test.sshd->RegenerateKey();
  test.FillMysql(testsupport::MysqlUser(), test.schema.Name(), true);
  test.FillSsh(test.sshd->Port(), true);
  const std::string expected = PlainSshError(test.sshd->Port(), ssh.password, true);
  EXPECT_THAT(expected, testing::HasSubstr(" has changed: "));
  return expected + Where(testsupport::MysqlUser());
}

std::string SqlitePasswordForANewTargetFile(LogonFailureTest& test) {
  const std::string fileName = test.dir.File("secret.db");
  test.mustNotExist = fileName;
  LogonDialogTest::Type(*test.Sqlite(Side::Target).edtSqliteFile, fileName);
  LogonDialogTest::Type(*test.Sqlite(Side::Target).edtPassword, "s3cret");
  return "Encrypted SQLite databases are not supported: \"" + fileName +
         "\" cannot be opened with a password or an encryption key  Sqlite file: " + fileName;
}

std::string NotADatabase(LogonFailureTest& test, const std::string& name, const std::string& bytes) {
  const std::string fileName = test.dir.File(name);
  rtl::WriteFileAtomically(fileName, bytes);
  LogonDialogTest::Type(*test.Sqlite(Side::Source).edtSqliteFile, fileName);
  return "Cannot open the SQLite database \"" + fileName + "\": file is not a database\r\n" +
         "Maybe you need input the password.\r\n  Sqlite file: " + fileName;
}

std::string MissingSqliteFile(LogonFailureTest& test) {
  const std::string fileName = test.dir.File("gone.db");
  test.mustNotExist = fileName;
  LogonDialogTest::Type(*test.Sqlite(Side::Source).edtSqliteFile, fileName);
  return "The SQLite file \"" + fileName + "\" does not exist.  Sqlite file: " + fileName;
}

std::string TextFile(LogonFailureTest& test) { return NotADatabase(test, "notes.txt", "some words, no table\n"); }

std::string RandomBytesFile(LogonFailureTest& test) { return NotADatabase(test, "noise.db", RandomBytes()); }

TEST_P(LogonFailureTest, FailureShowsTheMessageAndLeavesEverythingAsItWas) {
  const FailureCase& c = GetParam();
  Open(c.sourceKind, c.targetKind);
  const std::string expected = c.arrange(*this);
  const auto before = testsupport::FolderSnapshot(AppFolder());

  ConnectSide(c.side);

  ASSERT_EQ(prompter.Messages.size(), 1u) << testing::PrintToString(prompter.Shown);
  EXPECT_EQ(prompter.Messages[0].first, TMessageKind::Error);
  EXPECT_EQ(prompter.Messages[0].second, expected);
  EXPECT_EQ(StatusText(c.side), "Cannot Connect.");
  EXPECT_EQ(Status(c.side).palette().color(QPalette::WindowText), TDBLogonForm::FailedColor());
  EXPECT_FALSE(Frame(c.side).testAttribute(Qt::WA_SetCursor));
  EXPECT_FALSE(Logon(c.side).IsConnected());
  EXPECT_FALSE(Logon(c.side).SSHConnection->IsConnected());
  EXPECT_EQ(testsupport::FolderSnapshot(AppFolder()), before);
  if (!mustNotExist.empty()) {
    EXPECT_FALSE(std::filesystem::exists(mustNotExist));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LogonFailureTest,
    testing::Values(
        FailureCase{"WrongMysqlPassword", DBTypeSqlite, DBTypeMysql, Side::Target, WrongMysqlPassword},
        FailureCase{"ClosedMysqlPort", DBTypeSqlite, DBTypeMysql, Side::Target, ClosedMysqlPort},
        FailureCase{"NothingListensOnTheSshPort", DBTypeSqlite, DBTypeMysql, Side::Target, NothingListensOnTheSshPort},
        FailureCase{"WrongSshPasswordForAKnownKey", DBTypeSqlite, DBTypeMysql, Side::Target,
                    WrongSshPasswordForAKnownKey},
        FailureCase{"UnknownKeyCancelled", DBTypeSqlite, DBTypeMysql, Side::Target, UnknownKeyCancelled},
        FailureCase{"ChangedKeyOfOwnServer", DBTypeSqlite, DBTypeMysql, Side::Target, ChangedKeyOfOwnServer},
        FailureCase{"SqlitePasswordForANewTargetFile", DBTypeSqlite, DBTypeSqlite, Side::Target,
                    SqlitePasswordForANewTargetFile},
        FailureCase{"MissingSqliteFile", DBTypeSqlite, DBTypeMysql, Side::Source, MissingSqliteFile},
        FailureCase{"TextFile", DBTypeSqlite, DBTypeMysql, Side::Source, TextFile},
        FailureCase{"RandomBytesFile", DBTypeSqlite, DBTypeMysql, Side::Source, RandomBytesFile}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace uitest
