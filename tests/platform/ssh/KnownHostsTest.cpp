/*
 * Tests ssh::KnownHosts, which writes host keys to its own file under a settings folder and also
 * reads an OpenSSH-style user file. The fixture creates key pairs in a temporary folder on first
 * use and reads their public keys back through ssh::ReadPublicKey. The tests cover one key per
 * host and port with host names compared ignoring case, the written line form and its 0600 mode,
 * reading plain, listed, marked and hashed OpenSSH lines, leaving the user file untouched, and
 * listing the own file's entries first.
 */
#include "platform/ssh/KnownHosts.h"

#include "platform/rtl/Files.h"
#include "platform/ssh/KeyInfo.h"
#include "support/KeyFingerprint.h"
#include "support/TempDir.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

/// Key pairs of ssh-keygen's in a folder of the test, their fingerprints as it prints them.
class KnownHostsTest : public testing::Test {
protected:
  /// The public key of the nth key pair, as the store reads it.
  ssh::PublicKey Key(int n) {
    // The key file text starts with the key type and the base64 blob, separated by a blank, and
    // streaming splits them apart.
    std::istringstream line(testsupport::KeyOfKeyFile(PublicKeyFile(n)));
    std::string type;
    std::string base64;
    line >> type >> base64;
    return *ssh::ReadPublicKey(type, base64);
  }
  std::string KeyText(int n) { return testsupport::KeyOfKeyFile(PublicKeyFile(n)); }
  std::string Fingerprint(int n) { return testsupport::FingerprintOfKeyFile(PublicKeyFile(n)); }
  std::string Settings() const { return dir_.File("settings"); }
  std::string UserFile() const { return dir_.File("ssh_known_hosts"); }
  static std::string FileText(const std::string& path) {
    // A missing file reads as "", so contents can be compared before and after even when no file
    // existed.
    return rtl::FileExists(path) ? rtl::ReadFileBytes(path) : std::string();
  }

  // Each test gets a folder of its own, so keys and files never leak between tests.
  testsupport::TempDir dir_;

private:
  // A key pair is generated only while its ".pub" file is missing, so every call for the same n
  // within a test sees the same key.
  std::string PublicKeyFile(int n) {
    const std::string path = dir_.File("key" + std::to_string(n));
    if (!rtl::FileExists(path + ".pub")) testsupport::NewKeyFile(path);
    return path + ".pub";
  }
};

} // namespace

// Host names compare ignoring case, so adding "DB.example.org" on port 2222 replaces key 2 with
// key 4. Each lookup uses a fresh store on the same settings, so results come from the file and
// not from memory.
TEST_F(KnownHostsTest, KeepsOneKeyPerHostAndPort) {
  ssh::KnownHosts store(Settings());
  EXPECT_TRUE(store.Find("db.example.org", 22).empty());

  store.Add("db.example.org", 22, Key(1));
  store.Add("db.example.org", 2222, Key(2));
  store.Add("other.example.org", 22, Key(3));
  store.Add("DB.example.org", 2222, Key(4));

  struct Case {
    const char* host;
    int port;
    int key;
  };
  for (const Case& c : {Case{"db.example.org", 22, 1}, Case{"Db.Example.Org", 2222, 4}, Case{"other.example.org", 22, 3}}) {
    SCOPED_TRACE(std::string(c.host) + ":" + std::to_string(c.port));
    const auto found = ssh::KnownHosts(Settings()).Find(c.host, c.port);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(found[0].key.SameKeyAs(Key(c.key)));
    EXPECT_EQ(ssh::ShownFingerprint(found[0].key), Fingerprint(c.key));
    EXPECT_EQ(found[0].file, store.FileName());
  }
  EXPECT_TRUE(store.Find("other.example.org", 2222).empty());
}

// A port other than 22 is written as "[host]:port" and port 22 as the bare host name. Each line
// ends with the key's fingerprint field.
TEST_F(KnownHostsTest, FileIsPrivateAndInKnownHostsForm) {
  ssh::KnownHosts store(Settings());
  store.Add("127.0.0.1", 4022, Key(1));
  store.Add("host", 22, Key(2));
  struct stat status {};
  ASSERT_EQ(stat(store.FileName().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  EXPECT_EQ(FileText(store.FileName()), "[127.0.0.1]:4022 " + KeyText(1) + " " + Key(1).fingerprint + "\nhost " +
                                            KeyText(2) + " " + Key(2).fingerprint + "\n");
}

// A hand-written file with mode 0666 and a foreign entry is rewritten by Add with mode 0600, and
// the foreign entry is kept.
TEST_F(KnownHostsTest, RewritingAHandMadeFileNarrowsItToOwnerOnly) {
  ssh::KnownHosts store(Settings());
  rtl::ForceDirectories(Settings());
  std::ofstream(store.FileName()) << "other.example.org " << KeyText(9) << "\n";
  ASSERT_EQ(chmod(store.FileName().c_str(), 0666), 0);

  store.Add("host", 22, Key(1));
  struct stat status {};
  ASSERT_EQ(stat(store.FileName().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  EXPECT_EQ(store.Find("other.example.org", 22).size(), 1u);
}

// The lines OpenSSH users have: written by hand or by ssh, plain or hashed, in either file.
TEST_F(KnownHostsTest, FindsOpenSshLinesInBothFilesAndNeverWritesTheUsersFile) {
  struct Case {
    const char* name;
    std::string lines;
    bool hashed;
    bool inUserFile;
  };
  const std::string other = "[db.example.org]:2222 " + KeyText(2) + "\n";
  const std::string plain = "[db.example.org]:2022 " + KeyText(1) + "\n";
  // The names are comma-separated, one of them differs in case, and a comment field follows the
  // key. The "#" line must be skipped.
  const std::string listed = "# a comment\nalias,[DB.Example.org]:2022,10.0.0.1 " + KeyText(1) + " me@laptop\n";
  // A marked line for the same host and port holds key 2, and the expected single result of key 1
  // shows that it is not taken as a plain host key.
  const std::string marked = "@cert-authority [db.example.org]:2022 " + KeyText(2) + "\n";
  for (const Case& c : {Case{"three fields", other + plain, false, false}, Case{"names listed", listed, false, false},
                        Case{"hashed", other + plain, true, false}, Case{"user's file", other + plain, false, true},
                        Case{"user's file hashed", marked + other + plain, true, true}}) {
    SCOPED_TRACE(c.name);
    testsupport::TempDir dir;
    const std::string settings = dir.File("settings");
    const std::string userFile = dir.File("known_hosts_of_ssh");
    // The own-file cases write straight into the store's file under the settings folder; the
    // others use the separate user file.
    const std::string file = c.inUserFile ? userFile : settings + "/known_hosts";
    rtl::ForceDirectories(settings);
    std::ofstream(file) << c.lines;
    if (c.hashed) testsupport::HashKnownHostsFile(file);
    // Confirms that hashing removed the plain host text, so a match can only come from reading
    // hashed names.
    if (c.hashed) ASSERT_EQ(FileText(file).find(plain), std::string::npos);
    const std::string userBefore = FileText(userFile);
    ssh::KnownHosts store(settings, userFile);

    const auto found = store.Find("db.example.org", 2022);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(found[0].key.SameKeyAs(Key(1)));
    EXPECT_EQ(ssh::ShownFingerprint(found[0].key), Fingerprint(1));
    EXPECT_EQ(found[0].file, file);
    // Entries exist for ports 2022 and 2222 but not 22, so the port must match exactly.
    EXPECT_TRUE(store.Find("db.example.org", 22).empty());

    // Adding goes to the store's own file only, and the user file must stay byte for byte as it
    // was.
    store.Add("db.example.org", 2023, Key(3));
    EXPECT_EQ(FileText(userFile), userBefore);
  }
}

// The first user-file line has an unreadable key and is passed over without failing. The entry in
// the store's own file is listed before the one read from the user file.
TEST_F(KnownHostsTest, TheOwnFileComesFirstAndUnreadableLinesArePassedOver) {
  rtl::ForceDirectories(Settings());
  std::ofstream(UserFile()) << "[db.example.org]:2022 ssh-ed25519 not-a-key\n"
                            << "[db.example.org]:2022 " << KeyText(2) << "\n";
  ssh::KnownHosts store(Settings(), UserFile());
  store.Add("db.example.org", 2022, Key(1));

  const auto found = store.Find("db.example.org", 2022);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_TRUE(found[0].key.SameKeyAs(Key(1)));
  EXPECT_EQ(found[0].file, store.FileName());
  EXPECT_TRUE(found[1].key.SameKeyAs(Key(2)));
  EXPECT_EQ(found[1].file, UserFile());
}
