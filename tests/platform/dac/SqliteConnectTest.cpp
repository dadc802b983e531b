/*
 * Checks how a SQLite connection treats existing files. A text file or bytes of noise fail at
 * Connect with a fixed message, leave the connection closed and keep the file unchanged. A
 * zero-byte file opens as an empty database.
 */
#include "platform/dac/Connection.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/Files.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SqliteConnect, AFileThatIsNoDatabaseFailsAtConnect) {
  testsupport::TempDir dir;
  struct Case {
    const char* name;
    std::string bytes;
  };
  std::string random(4096, '\0');
  // Fills the 4096 bytes by a fixed formula of each index, so the file is the same on every run.
  for (std::size_t i = 0; i < random.size(); ++i) random[i] = static_cast<char>((i * 2654435761u) >> 13);
  for (const Case& c : {Case{"notes.txt", "just some text, not a database\n"}, Case{"noise.db", random}}) {
    SCOPED_TRACE(c.name);
    const std::string fileName = dir.File(c.name);
    rtl::WriteFileAtomically(fileName, c.bytes);
    dac::Connection connection("SQLite");
    connection.SetDatabase(fileName);
    try {
      connection.Connect();
      FAIL() << "connected to a file that is not a database";
    } catch (const rtl::EDatabaseError& e) {
      EXPECT_EQ(e.Message(), "Cannot open the SQLite database \"" + fileName + "\": file is not a database");
    }
    EXPECT_FALSE(connection.Connected());
    // The failed Connect must not have rewritten the file.
    EXPECT_EQ(rtl::ReadFileBytes(fileName), c.bytes);
  }
}

TEST(SqliteConnect, AnEmptyFileIsAnEmptyDatabase) {
  testsupport::TempDir dir;
  rtl::WriteFileAtomically(dir.File("empty.db"), "");
  dac::Connection connection("SQLite");
  connection.SetDatabase(dir.File("empty.db"));
  // No ForceCreateDatabase is needed, because the file exists already.
  connection.Connect();
  EXPECT_TRUE(connection.Connected());
}

} // namespace
