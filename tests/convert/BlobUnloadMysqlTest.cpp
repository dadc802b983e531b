/*
 * Runs the grid converter to copy a SQLite table of LOB values into a MySQL table while the reader
 * unloads each non-NULL LOB to its own file, so the target stores the file's path. The fixture
 * creates the sample LOB table and the target table, with unload options that write separate files
 * under a temporary folder. Run builds the source with these options and an append destination
 * with auto-detected fields. TargetRows reads the target back, keeping NULLs apart. The tests
 * check the files' content against the source values and what a repeated run and a changed value
 * do.
 */
#include "convert/dest/BlobUnloadOptions.h"
#include "convert/dest/TableDestOptions.h"
#include "convert/run/GridDataConverter.h"
#include "convert/source/TableSourceOptions.h"

#include "ItemRun.h"
#include "MysqlTargetSide.h"
#include "SqliteSourceSide.h"
#include "TaskSides.h"
#include "db/transfer/DBReader.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"
#include "platform/rtl/Files.h"
#include "support/ConfigHome.h"
#include "support/LobRows.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

// LOB values of a SQLite file unloaded to files while the grid converter copies the rows into
// the private MariaDB: the rows hold the files' paths.

namespace {

using dbtest::FilesUnder;
using testing::HasSubstr;

using Value = std::optional<std::string>;

class BlobUnloadMysqlTest : public testing::Test {
protected:
  BlobUnloadMysqlTest() {
    const dbtest::LobColumns columns = dbtest::SampleLobColumns();
    blobs = columns.Blobs;
    texts = columns.Texts;
    dbtest::CreateLobTable(source_.Factory().GetConnection(), columns);
    target_.Exec("create table dst (id int, b text, t text)");
    unload_.ToSeparateFile = true;
    // Files go under the test's temporary folder, so FilesUnder sees only what these runs wrote.
    unload_.FolderRoot = (dir_.Path() / "lobs").string();
    unload_.FolderFileCount = 3;
  }

  converttest::ItemOutcome Run() {
    auto source = runner_.Source("lobs");
    // The unload options are given to the reader, so the files are written while the source is
    // read.
    static_cast<TDBReader&>(source->DataReader()).SetLobOptions(&unload_);
    TTableDestOptions dest(runner_.Sides);
    dest.SetTableName("dst");
    dest.SetLoadType(TLoadType::Append);
    dest.Refresh();
    dest.AddAllFieldsAutoDetect();
    return runner_.Run(*source, dest);
  }

  std::vector<std::vector<Value>> TargetRows() {
    dac::Connection check = target_.Connect();
    dac::Query query(check);
    query.SetSQL("select id, b, t from dst order by id");
    query.Open();
    std::vector<std::vector<Value>> rows;
    for (; !query.Eof(); query.Next()) {
      auto& row = rows.emplace_back();
      // An empty optional marks SQL NULL, keeping it distinct from an empty string.
      for (std::size_t c = 0; c < 3; ++c) row.push_back(query.IsNull(c) ? Value() : Value(query.AsString(c)));
    }
    return rows;
  }

  testsupport::ConfigHome home_;
  testsupport::TempDir dir_;
  converttest::SqliteSourceSide source_;
  converttest::MysqlTargetSide target_;
  converttest::ItemRunner runner_{converttest::SidesOf(source_, target_)};
  TBlobUnloadOptions unload_;
  std::vector<Value> blobs;
  std::vector<Value> texts;
};

TEST_F(BlobUnloadMysqlTest, EachStoredValueIsThePathOfAFileHoldingTheSourceValue) {
  {
    // A preview of the source reads its rows and hands none on.
    auto preview = runner_.Source("lobs");
    static_cast<TDBReader&>(preview->DataReader()).SetLobOptions(&unload_);
    // Refresh reads the sample rows for a preview, and the check below shows that this writes no
    // file.
    preview->Refresh();
    EXPECT_EQ(preview->Samples.size(), blobs.size());
    EXPECT_TRUE(FilesUnder(unload_.FolderRoot).empty());
  }
  const converttest::ItemOutcome outcome = Run();
  ASSERT_FALSE(outcome.failed) << outcome.error;
  EXPECT_EQ(outcome.rejected, 0);
  const auto rows = TargetRows();
  ASSERT_EQ(rows.size(), blobs.size());
  std::map<std::string, std::string> expected;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    SCOPED_TRACE(r);
    for (const auto& [column, value] : {std::pair{1u, blobs[r]}, std::pair{2u, texts[r]}}) {
      if (!value) {
        EXPECT_EQ(rows[r][column], std::nullopt);
        continue;
      }
      ASSERT_TRUE(rows[r][column].has_value());
      const std::string& path = *rows[r][column];
      // The path is the row's blob path, taken with the row index, plus a suffix naming the
      // column, so the two LOB columns of one row never share a file.
      EXPECT_EQ(path, unload_.GetBlobFilePath(static_cast<std::int64_t>(r)) + (column == 1 ? ".b.blob" : ".t.blob"));
      expected[path] = *value;
    }
  }
  // Comparing whole maps checks both that each file holds its source value and that no extra file
  // exists.
  EXPECT_TRUE(FilesUnder(unload_.FolderRoot) == expected) << "one file per non-NULL value and nothing else";
}

TEST_F(BlobUnloadMysqlTest, ARepeatedRunKeepsTheFilesAndAChangedValueFailsOnlyItsRow) {
  ASSERT_FALSE(Run().failed);
  const auto filesBefore = FilesUnder(unload_.FolderRoot);
  const auto rowsBefore = TargetRows();
  // Emptying the target makes the second run insert every row again.
  target_.Exec("delete from dst");

  const converttest::ItemOutcome again = Run();
  ASSERT_FALSE(again.failed) << again.error;
  EXPECT_EQ(again.rejected, 0);
  EXPECT_EQ(TargetRows(), rowsBefore);
  // Files whose content matches are kept as they were; no new names are made.
  EXPECT_TRUE(FilesUnder(unload_.FolderRoot) == filesBefore);
  target_.Exec("delete from dst");

  source_.Exec("update lobs set t = 'changed' where id = 1");
  const converttest::ItemOutcome changed = Run();
  ASSERT_FALSE(changed.failed) << changed.error;
  // Only the row with the changed value is rejected, its error names the path of its existing
  // file, and every other row still loads.
  EXPECT_EQ(changed.rejected, 1);
  ASSERT_FALSE(changed.errors.empty());
  EXPECT_THAT(changed.errors[0], HasSubstr(*rowsBefore[1][2]));
  auto expectedRows = rowsBefore;
  expectedRows.erase(expectedRows.begin() + 1);
  EXPECT_EQ(TargetRows(), expectedRows);
  EXPECT_TRUE(FilesUnder(unload_.FolderRoot) == filesBefore) << "the file of the changed value is left as it was";
}

} // namespace
