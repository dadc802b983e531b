/*
 * Tests the rejected-rows file creator against a real SQLite table whose column name and values
 * hold quotes, a line break and a four-byte character. Each item opens a reader and then calls
 * Init and StartCreate. Batch lines from AppendRows and current rows from WriteCurrentRow are then
 * written, and Finish closes the item. Files must land in the app folder, one per table. When
 * rejects recur, the old file is kept as ".bak"; when an item rejects nothing, its file is
 * deleted.
 */
#include "convert/files/BadFileCreator.h"

#include "db/transfer/UniDBReader.h"
#include "platform/dac/Connection.h"
#include "platform/rtl/Files.h"
#include "support/ConfigHome.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// The UTF-8 byte order mark that opens every file.
constexpr const char* kBom = "\xEF\xBB\xBF";

class BadFileCreatorSqlite : public testing::Test {
protected:
  BadFileCreatorSqlite() : connection(dbtest::ConnectSqliteFile(dir, "source.db")) {
    // The second column's name holds quotes, so the header must escape it the way a value is
    // escaped.
    connection.ExecSQL("create table \"Orders\" (id integer, \"say \"\"hi\"\"\" text)");
    // char(13, 10) puts CR LF into row 2, and char(128512) puts in a character that UTF-8 writes
    // as four bytes.
    connection.ExecSQL("insert into \"Orders\" values (1, 'plain'), (2, 'a \"q\"' || char(13, 10) || 'b'), "
                       "(3, 'smile ' || char(128512))");
  }

  // Opens a reader on the table and lets the creator start an item with it.
  void StartItem(TUniDBReader& reader, const std::string& table) {
    reader.SetConnection(connection);
    reader.SetSourceKind("Table");
    reader.SetTableName(table);
    reader.SetSql("select * from \"Orders\" order by id");
    reader.Open();
    // The reader is opened before Init receives it, and Init comes before StartCreate; every test
    // uses this order.
    creator.Init(reader);
    creator.StartCreate();
  }

  // Writes the rows whose id is listed as rejected, one by one.
  void RejectRows(TUniDBReader& reader, std::initializer_list<int> ids) {
    // WriteCurrentRow takes no row, so a listed row is written only while the reader stands on it.
    while (reader.HasNext()) {
      reader.Next();
      for (int id : ids)
        if (reader.GetValue(0) == std::to_string(id)) creator.WriteCurrentRow();
    }
  }

  testsupport::ConfigHome home;
  testsupport::TempDir dir;
  dac::Connection connection;
  TBadFileCreator creator;
};

TEST_F(BadFileCreatorSqlite, FileHoldsMarkEscapedHeaderBatchLinesThenSingleRowsByteForByte) {
  TUniDBReader reader;
  StartItem(reader, "Orders");
  creator.AppendRows("\"7\",\"from \"\"batch\"\"\"\r\n");
  RejectRows(reader, {2, 3});
  creator.Finish();
  EXPECT_EQ(creator.GetFileName(), home.AppFolder() + "orders_bad.csv");
  // The file holds the mark, the escaped header, the batch line exactly as passed, and then the
  // single rows with quotes doubled and CR LF turned into a space.
  EXPECT_EQ(rtl::ReadFileBytes(creator.GetFileName()), std::string(kBom) + "\"id\",\"say \"\"hi\"\"\"\r\n"
                                                                           "\"7\",\"from \"\"batch\"\"\"\r\n"
                                                                           "\"2\",\"a \"\"q\"\" b\"\r\n"
                                                                           "\"3\",\"smile \xF0\x9F\x98\x80\"\r\n");
}

TEST_F(BadFileCreatorSqlite, CleanItemDeletesTheFileAndNextRejectsKeepTheOldOneAsBak) {
  {
    TUniDBReader reader;
    StartItem(reader, "Orders");
    RejectRows(reader, {1});
    creator.Finish();
  }
  const std::string first = rtl::ReadFileBytes(creator.GetFileName());
  {
    TUniDBReader reader;
    StartItem(reader, "Orders");
    RejectRows(reader, {2});
    creator.Finish();
  }
  // The second run with rejects moves the first file aside as ".bak" before writing its own
  // content.
  EXPECT_EQ(rtl::ReadFileBytes(creator.GetFileName() + ".bak"), first);
  EXPECT_NE(rtl::ReadFileBytes(creator.GetFileName()), first);
  {
    TUniDBReader reader;
    StartItem(reader, "Orders");
    // With no rejected row, Finish removes this table's file.
    RejectRows(reader, {});
    creator.Finish();
  }
  EXPECT_FALSE(rtl::FileExists(creator.GetFileName()));
}

TEST_F(BadFileCreatorSqlite, EveryTableGetsItsOwnFileInTheFolderAndNothingOutsideIsTouched) {
  // The bystander sits two levels above the app folder, where a name like "../x" would point if it
  // were used unescaped.
  const std::string outside =
      std::filesystem::path(home.AppFolder()).parent_path().parent_path().string() + "/x_bad.csv";
  rtl::WriteFileAtomically(outside, "bystander");
  const std::string tables[] = {"../x", "a/b", "a%2Fb", "Orders"};
  for (const std::string& table : tables) {
    TUniDBReader reader;
    StartItem(reader, table);
    RejectRows(reader, {1});
    creator.Finish();
    EXPECT_EQ(rtl::ExtractFilePath(creator.GetFileName()), home.AppFolder()) << table;
  }
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(home.AppFolder())) {
    EXPECT_TRUE(entry.is_regular_file()) << entry.path();
    ++files;
  }
  // Exactly one regular file per table; the slashes in names created no subfolders.
  EXPECT_EQ(files, std::size(tables));
  // A clean item of each table deletes only its own file.
  for (const std::string& table : tables) {
    TUniDBReader reader;
    StartItem(reader, table);
    // Nothing is written, so Finish deletes only this table's file.
    creator.Finish();
    EXPECT_FALSE(rtl::FileExists(creator.GetFileName())) << table;
  }
  EXPECT_EQ(rtl::ReadFileBytes(outside), "bystander");
}

} // namespace
