#include "platform/ssh/KnownHosts.h"

#include "platform/rtl/Files.h"
#include "support/TempDir.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>

namespace {

ssh::PublicKey Key(const std::string& material) { return {"ssh-ed25519", material, "aa:" + material, 256}; }

} // namespace

TEST(KnownHosts, KeepsOneKeyPerHostAndPort) {
  testsupport::TempDir dir;
  ssh::KnownHosts store(dir.File("settings"));
  EXPECT_FALSE(store.Find("db.example.org", 22));

  store.Add("db.example.org", 22, Key("AAAA1"));
  store.Add("db.example.org", 2222, Key("AAAA2"));
  store.Add("other.example.org", 22, Key("AAAA3"));
  store.Add("DB.example.org", 2222, Key("AAAA4"));

  struct Case {
    const char* host;
    int port;
    const char* material;
  };
  for (const Case& c : {Case{"db.example.org", 22, "AAAA1"}, Case{"Db.Example.Org", 2222, "AAAA4"},
                        Case{"other.example.org", 22, "AAAA3"}}) {
    SCOPED_TRACE(std::string(c.host) + ":" + std::to_string(c.port));
    const auto found = ssh::KnownHosts(dir.File("settings")).Find(c.host, c.port);
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->SameKeyAs(Key(c.material)));
    EXPECT_EQ(found->fingerprint, std::string("aa:") + c.material);
  }
  EXPECT_FALSE(store.Find("other.example.org", 2222));
}

TEST(KnownHosts, FileIsPrivateAndInKnownHostsForm) {
  testsupport::TempDir dir;
  ssh::KnownHosts store(dir.File("settings"));
  store.Add("127.0.0.1", 4022, Key("AAAA1"));
  store.Add("host", 22, Key("AAAA2"));
  struct stat status {};
  ASSERT_EQ(stat(store.FileName().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  std::ifstream in(store.FileName());
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "[127.0.0.1]:4022 ssh-ed25519 AAAA1 aa:AAAA1\nhost ssh-ed25519 AAAA2 aa:AAAA2\n");
}

TEST(KnownHosts, RewritingAHandMadeFileNarrowsItToOwnerOnly) {
  testsupport::TempDir dir;
  ssh::KnownHosts store(dir.File("settings"));
  rtl::ForceDirectories(dir.File("settings"));
  std::ofstream(store.FileName()) << "other.example.org ssh-ed25519 AAAA9 aa:AAAA9\n";
  ASSERT_EQ(chmod(store.FileName().c_str(), 0666), 0);

  store.Add("host", 22, Key("AAAA1"));
  struct stat status {};
  ASSERT_EQ(stat(store.FileName().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  EXPECT_TRUE(store.Find("other.example.org", 22));
}
