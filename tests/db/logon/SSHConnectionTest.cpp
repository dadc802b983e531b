/*
 * Exercises TSSHConnection against live SSH servers, forwarding a local port to a test database.
 * The fixture builds connections with the shared server's credentials and a run of four free local
 * ports of its own. A host-key callback records every question in questions_, which is shared by
 * all connections in a test. Host-key state lives in the application's known-hosts file in the
 * configuration home and in the user's OpenSSH file, and both belong to each fixture. Tests cover
 * database traffic through the tunnel, first-contact confirmation and storage, refusal of unknown
 * or changed keys, reading OpenSSH known-hosts lines, loopback-only listening, moving past taken
 * ports, keeping passwords out of messages and logs, and recovery after a dropped session.
 */
#include "db/logon/SSHConnection.h"

#include "base/log/Log.h"
#include "base/log/MemoryLogAppender.h"

#include "platform/ssh/Client.h"
#include "support/ConfigHome.h"
#include "support/ErrorText.h"
#include "support/KeyFingerprint.h"
#include "support/LocalSockets.h"
#include "support/SshdProcess.h"
#include "support/TempDir.h"
#include "support/TestServices.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

using testing::HasSubstr;
using testing::Not;

namespace {

class SSHConnectionTest : public testing::Test {
protected:
  // The size of the local port run reserved per fixture. TakenLocalPortsMoveTheForwardOn occupies
  // up to three of these ports and expects the fourth to serve.
  static constexpr int kPortRun = 4;

  /// A connection to the shared test server, forwarding to the test MariaDB, starting at a port
  /// run of its own so that tests in parallel do not collide.
  std::unique_ptr<TSSHConnection> NewConnection(int sshPort) const {
    auto connection = std::make_unique<TSSHConnection>();
    connection->Host = server_.host;
    connection->Port = sshPort;
    connection->UserName = server_.user;
    connection->Password = server_.password;
    connection->RemotePort = mysql_.port;
    // The forward starts at the first port of the run; Connect may move LocalPort further up when
    // ports are taken.
    connection->LocalPort = firstPort_;
    return connection;
  }

  std::unique_ptr<TSSHConnection> NewConnection() const { return NewConnection(server_.port); }

  /// Counts the questions and answers them with accept.
  void AnswerQuestions(TSSHConnection& connection, bool accept) {
    // The callback captures this, so the fixture must outlive the connection. All questions land
    // in one list, so tests count them across several connects.
    connection.OnConfirmServerKey = [this, accept](const std::string& question) {
      questions_.push_back(question);
      return accept;
    };
  }

  // The application's own known-hosts file, where accepted keys are written.
  std::string KnownHostsFile() const { return home_.AppFolder() + "known_hosts"; }
  /// The user's OpenSSH file, ~/.ssh/known_hosts of the test's home.
  std::string UserKnownHostsFile() const { return userHome_.File(".ssh/known_hosts"); }
  /// Writes a known-hosts file, its folder first.
  static void WriteFile(const std::string& path, const std::string& text) {
    // An ofstream does not create folders, so the parent (for example .ssh) is made first.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
  }
  static std::string FileText(const std::string& path) {
    std::ifstream in(path);
    // Reads the whole file; a missing file yields an empty string.
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  /// The server's name in known-hosts lines.
  std::string ServerName() const { return "[" + server_.host + "]:" + std::to_string(server_.port); }

  testsupport::ConfigHome home_;
  testsupport::UserHome userHome_;
  testsupport::SshServer server_ = testsupport::Ssh();
  testsupport::MysqlServer mysql_ = testsupport::MysqlUser();
  // Picked per fixture instance so that tests running in parallel use distinct runs.
  // TakenLocalPortsMoveTheForwardOn picks a new run for each case.
  int firstPort_ = localsockets::FreePortRun(kPortRun);
  std::vector<std::string> questions_;
};

} // namespace

TEST_F(SSHConnectionTest, DatabaseIsReachedThroughTheTunnel) {
  auto connection = NewConnection();
  AnswerQuestions(*connection, true);
  connection->Connect();
  ASSERT_TRUE(connection->IsConnected());
  EXPECT_EQ(connection->LocalPort, firstPort_);
  // The greeting read straight from the database is the reference that the tunnel must reproduce
  // exactly.
  const std::string direct = localsockets::ReadMysqlGreeting(mysql_.host, mysql_.port);
  // Several connections, one after another and side by side, all served by the one forward.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(localsockets::ReadMysqlGreeting("127.0.0.1", connection->LocalPort), direct);
  connection->Disconnect();
  EXPECT_FALSE(connection->IsConnected());
  // After Disconnect, the local listener must be gone as well as the session.
  EXPECT_FALSE(localsockets::CanConnect("127.0.0.1", firstPort_));
}

TEST_F(SSHConnectionTest, FirstContactAsksOnceWithTheFingerprintAndRemembersTheKey) {
  {
    // Scoped so that the first connection is destroyed before the second one, which must then rely
    // on the stored key.
    auto first = NewConnection();
    AnswerQuestions(*first, true);
    first->Connect();
    EXPECT_TRUE(first->IsConnected());
  }
  ASSERT_EQ(questions_.size(), 1u);
  const std::string keyFile = testsupport::ServiceValue("LITHOMERE_SSH_HOST_KEY");
  // The question carries the fingerprint of the server's host key file named by the service value,
  // and the key length, with CRLF line breaks.
  EXPECT_EQ(questions_[0], "The authenticity of server can not be verified.\r\n"
                           "Fingerprint for the key received from server: " +
                               testsupport::FingerprintOfKeyFile(keyFile) +
                               ".\r\n"
                               "Key length: 256 bits.\r\n"
                               "Are you sure you want to continue connecting?");
  // The stored file holds host keys and must be owner-only.
  struct stat status {};
  ASSERT_EQ(stat(KnownHostsFile().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);

  auto again = NewConnection();
  AnswerQuestions(*again, true);
  again->Connect();
  EXPECT_TRUE(again->IsConnected());
  // Still one question, because the second connect is decided by the stored key.
  EXPECT_EQ(questions_.size(), 1u);
}

TEST_F(SSHConnectionTest, CancellingStoresNothingAndFailsTheLogon) {
  auto connection = NewConnection();
  AnswerQuestions(*connection, false);
  EXPECT_THAT(ErrorOf([&] { connection->Connect(); }), HasSubstr("was not accepted"));
  EXPECT_EQ(questions_.size(), 1u);
  EXPECT_FALSE(connection->IsConnected());
  // The underlying SSH client is closed too, not only the tunnel.
  EXPECT_FALSE(connection->GetClient().Connected());
  // Declining leaves no known-hosts file behind.
  EXPECT_FALSE(std::filesystem::exists(KnownHostsFile()));
}

TEST_F(SSHConnectionTest, UnattendedLogonToAnUnknownServerIsRefused) {
  // The user's OpenSSH file knows other servers only, one of them by a hashed name.
  testsupport::TempDir keys;
  const std::string otherKey = testsupport::KeyOfKeyFile(testsupport::NewKeyFile(keys.File("other")));
  // One line names the server's host on port 1, so it does not match the real port. The other
  // names an unrelated host. Both carry another key, and the names are hashed next.
  WriteFile(UserKnownHostsFile(), "[" + server_.host + "]:1 " + otherKey + "\ndb.example.org " + otherKey + "\n");
  testsupport::HashKnownHostsFile(UserKnownHostsFile());
  // Snapshot taken to prove the user's file is only read.
  const std::string userFileBefore = FileText(UserKnownHostsFile());
  // No callback is set, so no one can answer and Connect must fail instead of accepting.
  auto connection = NewConnection();
  const std::string error = ErrorOf([&] { connection->Connect(); });
  EXPECT_EQ(FileText(UserKnownHostsFile()), userFileBefore);
  EXPECT_THAT(error, HasSubstr("can not be verified and no one is here to confirm its key"));
  EXPECT_THAT(error, HasSubstr(testsupport::FingerprintOfKeyFile(testsupport::ServiceValue("LITHOMERE_SSH_HOST_KEY"))));
  // The error names the application's known-hosts file as the place where adding the key lets the
  // next run through.
  EXPECT_THAT(error, HasSubstr(" in " + KnownHostsFile() + " lets the next run pass."));
  EXPECT_FALSE(connection->IsConnected());
  EXPECT_FALSE(std::filesystem::exists(KnownHostsFile()));
}

TEST_F(SSHConnectionTest, ARegeneratedServerKeyIsRefusedAndNotReplaced) {
  testsupport::TempDir folder;
  // A private sshd whose key can be regenerated without touching the shared server.
  SshdProcess sshd(folder.Path(), server_.user);
  {
    auto first = NewConnection(sshd.Port());
    AnswerQuestions(*first, true);
    first->Connect();
    ASSERT_TRUE(first->IsConnected());
  }
  ASSERT_EQ(questions_.size(), 1u);
  // This server's key reports 2048 bits, while the shared server's key reports 256.
  EXPECT_THAT(questions_[0], HasSubstr("Key length: 2048 bits."));
  const std::string acceptedFingerprint = testsupport::FingerprintOfKeyFile(sshd.PublicKeyFile());
  std::ifstream stored(KnownHostsFile());
  const std::string storedBefore((std::istreambuf_iterator<char>(stored)), std::istreambuf_iterator<char>());

  // A new host key on the same port, which no longer matches the stored entry.
  sshd.RegenerateKey();
  auto second = NewConnection(sshd.Port());
  AnswerQuestions(*second, true);
  // The callback would accept, yet a changed key is refused without asking.
  const std::string error = ErrorOf([&] { second->Connect(); });
  EXPECT_THAT(error, HasSubstr("has changed"));
  EXPECT_THAT(error, HasSubstr(testsupport::FingerprintOfKeyFile(sshd.PublicKeyFile())));
  // Both the new fingerprint and the previously accepted one appear in the error.
  EXPECT_THAT(error, HasSubstr(acceptedFingerprint));
  EXPECT_EQ(questions_.size(), 1u);
  EXPECT_FALSE(second->IsConnected());
  std::ifstream storedNow(KnownHostsFile());
  // The stored entry is not replaced.
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(storedNow)), std::istreambuf_iterator<char>()), storedBefore);
}

// Lines as OpenSSH users have them (the three-field form, hashed names), in Lithomere's own file or
// in ~/.ssh/known_hosts: the server's key passes without a question, another key is refused as a
// changed key with both fingerprints, and the user's file is never written.
TEST_F(SSHConnectionTest, OpenSshKnownHostsLinesDecideWithoutAskingAndTheUsersFileStaysAsItWas) {
  testsupport::TempDir keys;
  const std::string serverKeyFile = testsupport::ServiceValue("LITHOMERE_SSH_HOST_KEY");
  const std::string otherKeyFile = testsupport::NewKeyFile(keys.File("other"));
  // Eight combinations: which file holds the lines, whether names are hashed, and whether the
  // server's line carries its real key.
  for (const bool userFile : {false, true})
    for (const bool hashed : {false, true})
      for (const bool serverKey : {true, false}) {
        SCOPED_TRACE(std::string(userFile ? "~/.ssh/known_hosts" : "own file") + (hashed ? ", hashed" : "") +
                     (serverKey ? ", the server's key" : ", another key"));
        // Both files are removed so each combination starts with only the one file it writes.
        std::filesystem::remove(KnownHostsFile());
        std::filesystem::remove(UserKnownHostsFile());
        const std::string file = userFile ? UserKnownHostsFile() : KnownHostsFile();
        const std::string keyFile = serverKey ? serverKeyFile : otherKeyFile;
        // A comment line, a line for an unrelated host with the other key, then the server's line
        // with either its own key or the other key.
        WriteFile(file, "# known servers\ndb.example.org " + testsupport::KeyOfKeyFile(otherKeyFile) + "\n" +
                            ServerName() + " " + testsupport::KeyOfKeyFile(keyFile) + "\n");
        if (hashed) testsupport::HashKnownHostsFile(file);
        const std::string before = FileText(file);
        questions_.clear();
        auto connection = NewConnection();
        // Answering no means any question would fail the logon, so a pass shows that the file
        // alone decided.
        AnswerQuestions(*connection, false);

        const std::string error = ErrorOf([&] { connection->Connect(); });

        EXPECT_TRUE(questions_.empty());
        // Connected exactly when the line holds the server's key; the error text is streamed to
        // help diagnose a mismatch.
        EXPECT_EQ(connection->IsConnected(), serverKey) << error;
        if (!serverKey) {
          EXPECT_THAT(error, HasSubstr("has changed"));
          // The error gives the received fingerprint first, then the file and the fingerprint
          // stored there.
          EXPECT_THAT(error, HasSubstr("fingerprint " + testsupport::FingerprintOfKeyFile(serverKeyFile) + ", "));
          EXPECT_THAT(error, HasSubstr("stored in " + file + " for this server has fingerprint " +
                                       testsupport::FingerprintOfKeyFile(otherKeyFile) + ". "));
        }
        EXPECT_EQ(FileText(file), before);
        // The other file is never created, so a key found in the user's file is not copied into
        // the application's file.
        EXPECT_EQ(std::filesystem::exists(userFile ? KnownHostsFile() : UserKnownHostsFile()), false);
      }
}

TEST_F(SSHConnectionTest, ForwardedPortListensOnLoopbackOnly) {
  auto connection = NewConnection();
  AnswerQuestions(*connection, true);
  connection->Connect();
  ASSERT_TRUE(connection->IsConnected());
  EXPECT_TRUE(localsockets::CanConnect("127.0.0.1", connection->LocalPort));
  EXPECT_FALSE(localsockets::CanConnect("127.0.0.2", connection->LocalPort));
  // Checked only when the machine has an address off the loopback.
  if (const auto address = localsockets::NonLoopbackAddress()) {
    SCOPED_TRACE(*address);
    EXPECT_FALSE(localsockets::CanConnect(*address, connection->LocalPort));
  }
}

TEST_F(SSHConnectionTest, TakenLocalPortsMoveTheForwardOn) {
  struct Case {
    int taken;
    bool opens;
    int portAfter;
  };
  // With two ports taken, the forward opens on the third. With three taken, Connect gives up after
  // trying them and leaves LocalPort on the fourth, which a later Connect then uses.
  for (const Case& c : {Case{2, true, 2}, Case{3, false, 3}}) {
    SCOPED_TRACE(std::to_string(c.taken) + " ports taken");
    // A fresh run per case, so ports from the previous case do not interfere.
    firstPort_ = localsockets::FreePortRun(kPortRun);
    std::vector<std::unique_ptr<localsockets::PortHolder>> taken;
    // Each PortHolder keeps its port bound while it lives; clearing the vector releases them.
    for (int i = 0; i < c.taken; ++i) taken.push_back(std::make_unique<localsockets::PortHolder>(firstPort_ + i));
    auto connection = NewConnection();
    AnswerQuestions(*connection, true);
    const std::string error = ErrorOf([&] { connection->Connect(); });
    EXPECT_EQ(connection->LocalPort, firstPort_ + c.portAfter);
    EXPECT_EQ(connection->IsConnected(), c.opens);
    if (c.opens) {
      // ErrorOf returns "no exception" when the call does not throw.
      EXPECT_EQ(error, "no exception");
      EXPECT_FALSE(localsockets::ReadMysqlGreeting("127.0.0.1", connection->LocalPort).empty());
      continue;
    }
    EXPECT_EQ(error, "Can not use SSH tunneling: bind listen port error.");
    // A later attempt continues where the last one stopped.
    taken.clear();
    // The ports are free now, and Connect continues at the port where it stopped.
    connection->Connect();
    EXPECT_TRUE(connection->IsConnected());
    EXPECT_EQ(connection->LocalPort, firstPort_ + 3);
  }
}

TEST_F(SSHConnectionTest, NoPasswordReachesAMessageOrTheLog) {
  TMemoryLogAppender log;
  TLog::GetDefaultLogger().AddAppender(log);
  // The appender is attached to the process-wide default logger. Because this guard is declared
  // after log, it detaches the appender on any exit, even a failed assertion, before log is
  // destroyed.
  const std::unique_ptr<TMemoryLogAppender, void (*)(TMemoryLogAppender*)> detach(
      &log, [](TMemoryLogAppender* appender) { TLog::GetDefaultLogger().RemoveAppender(*appender); });
  auto connection = NewConnection();
  AnswerQuestions(*connection, true);
  // A distinctive wrong password, so any echo of it in the message or the log can be found.
  connection->Password = "not-the-Password-42";
  const std::string error = ErrorOf([&] { connection->Connect(); });
  EXPECT_THAT(error, HasSubstr("SSH authentication of user " + server_.user));
  EXPECT_THAT(error, Not(HasSubstr("not-the-Password-42")));
  EXPECT_FALSE(connection->IsConnected());

  connection->Password = server_.password;
  connection->Connect();
  EXPECT_TRUE(connection->IsConnected());
  // The log must show that Connect ran, so the missing passwords are not simply the result of
  // nothing being logged.
  EXPECT_THAT(log.GetText(), HasSubstr("TSSHConnection.Connect"));
  EXPECT_THAT(log.GetText(), Not(HasSubstr("not-the-Password-42")));
  EXPECT_THAT(log.GetText(), Not(HasSubstr(server_.password)));
  for (const auto& question : questions_) EXPECT_THAT(question, Not(HasSubstr(server_.password)));
}

TEST_F(SSHConnectionTest, ADroppedSessionClosesTheTunnelAndAReconnectOpensItAgain) {
  testsupport::TempDir folder;
  // A private sshd whose sessions can be dropped without affecting other tests.
  SshdProcess sshd(folder.Path(), server_.user);
  auto connection = NewConnection(sshd.Port());
  AnswerQuestions(*connection, true);
  connection->Connect();
  ASSERT_TRUE(connection->IsConnected());
  ASSERT_FALSE(localsockets::ReadMysqlGreeting("127.0.0.1", connection->LocalPort).empty());
  // A forwarded connection stays open across the drop.
  const int open = socket(AF_INET, SOCK_STREAM, 0);
  // A raw socket to the forwarded port, held open across the drop.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(connection->LocalPort));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(connect(open, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  char greeting[4];
  // MSG_WAITALL blocks until four greeting bytes arrive, showing that data flows before the drop.
  ASSERT_EQ(recv(open, greeting, sizeof greeting, MSG_WAITALL), 4);

  // No end reason is reported while the session is alive.
  EXPECT_EQ(connection->EndText(), "");

  sshd.DropSessions();
  // The forwarded connection ends once the tunnel has noticed the end of its session, and not as
  // a regular end of data: by then the tunnel tells why.
  char rest[256];
  // Drains until recv returns 0 or an error, which happens only when the tunnel closes the
  // forwarded connection.
  while (recv(open, rest, sizeof rest, 0) > 0) {
  }
  EXPECT_THAT(connection->EndText(),
              testing::StartsWith("The SSH connection to " + server_.host + ":" + std::to_string(sshd.Port()) + " ended: "));
  // The tunnel notices the end of its session on its own thread; wait for it, with a bound far
  // beyond any network timeout so that a tunnel that never notices fails instead of hanging.
  constexpr int kWaitSteps = 600;
  // At most 600 steps of 100 ms, sixty seconds in all.
  for (int step = 0; step < kWaitSteps && connection->IsConnected(); ++step)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(connection->IsConnected());
  // The local listener closes together with the session.
  EXPECT_FALSE(localsockets::CanConnect("127.0.0.1", connection->LocalPort));

  // Reconnecting the same object clears EndText and opens the forward again on its port.
  connection->Connect();
  EXPECT_TRUE(connection->IsConnected());
  EXPECT_EQ(connection->EndText(), "");
  EXPECT_FALSE(localsockets::ReadMysqlGreeting("127.0.0.1", connection->LocalPort).empty());
  close(open);
}
