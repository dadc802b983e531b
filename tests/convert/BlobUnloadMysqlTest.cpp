#include "convert/BlobUnloadOptions.h"
#include "convert/GridDataConverter.h"
#include "convert/TableDestOptions.h"
#include "convert/TableSourceOptions.h"

#include "ItemRun.h"
#include "MysqlTargetSide.h"
#include "SqliteSourceSide.h"
#include "db/transfer/DBReader.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"
#include "platform/rtl/Files.h"
#include "support/ConfigHome.h"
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

namespace fs = std::filesystem;
using testing::HasSubstr;

using Value = std::optional<std::string>;

std::string Pattern(std::size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + seed + i / 977) & 0xFF);
  return bytes;
}

std::string TextOf(std::size_t size) {
  const std::string piece = "line \xF0\x9F\x98\x80 \xC3\xA9\r\n";
  std::string text;
  while (text.size() + piece.size() <= size) text += piece;
  return text;
}

std::map<std::string, std::string> FilesUnder(const fs::path& root) {
  std::map<std::string, std::string> files;
  if (!fs::exists(root)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_directory()) files[entry.path().string()] = rtl::ReadFileBytes(entry.path().string());
  }
  return files;
}

class BlobUnloadMysqlTest : public testing::Test {
protected:
  BlobUnloadMysqlTest() {
    blobs = {std::string("\0a\xff\xfe\x80\0", 6), "", Pattern(5 * 1024 * 1024, 7), std::nullopt, "x"};
    texts = {"\xF0\x9F\x98\x80 four bytes", "a\r\nb\r\n", TextOf(3 * 1024 * 1024), "", std::nullopt};
    source_.Exec("create table lobs (id integer, b blob, t text)");
    dac::Connection& connection = source_.Factory().GetConnection();
    for (std::size_t i = 0; i < blobs.size(); ++i) {
      dac::Query insert(connection);
      insert.SetSQL("insert into lobs values (:id, :b, :t)");
      insert.ParamByName("id").SetString(std::to_string(i));
      if (blobs[i])
        insert.ParamByName("b").SetBlob(*blobs[i]);
      else
        insert.ParamByName("b").SetNull();
      if (texts[i])
        insert.ParamByName("t").SetString(*texts[i]);
      else
        insert.ParamByName("t").SetNull();
      insert.Execute();
    }
    target_.Exec("create table dst (id int, b text, t text)");
    unload_.ToSeparateFile = true;
    unload_.FolderRoot = (dir_.Path() / "lobs").string();
    unload_.FolderFileCount = 3;
  }

  converttest::ItemOutcome Run() {
    auto source = runner_.Source("lobs");
    static_cast<TDBReader&>(source->DataReader()).SetLobOptions(&unload_);
    TTableDestOptions dest;
    dest.SetTableName("dst");
    dest.SetLoadType("Append");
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
      for (std::size_t c = 0; c < 3; ++c) row.push_back(query.IsNull(c) ? Value() : Value(query.AsString(c)));
    }
    return rows;
  }

  testsupport::ConfigHome home_;
  testsupport::TempDir dir_;
  converttest::SqliteSourceSide source_;
  converttest::MysqlTargetSide target_;
  converttest::ItemRunner runner_;
  TBlobUnloadOptions unload_;
  std::vector<Value> blobs;
  std::vector<Value> texts;
};

TEST_F(BlobUnloadMysqlTest, EachStoredValueIsThePathOfAFileHoldingTheSourceValue) {
  {
    // A preview of the source reads its rows and hands none on.
    auto preview = runner_.Source("lobs");
    static_cast<TDBReader&>(preview->DataReader()).SetLobOptions(&unload_);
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
      EXPECT_EQ(path, unload_.GetBlobFilePath(static_cast<std::int64_t>(r)) + (column == 1 ? ".b.blob" : ".t.blob"));
      expected[path] = *value;
    }
  }
  EXPECT_TRUE(FilesUnder(unload_.FolderRoot) == expected) << "one file per non-NULL value and nothing else";
}

TEST_F(BlobUnloadMysqlTest, ARepeatedRunKeepsTheFilesAndAChangedValueFailsOnlyItsRow) {
  ASSERT_FALSE(Run().failed);
  const auto filesBefore = FilesUnder(unload_.FolderRoot);
  const auto rowsBefore = TargetRows();
  target_.Exec("delete from dst");

  const converttest::ItemOutcome again = Run();
  ASSERT_FALSE(again.failed) << again.error;
  EXPECT_EQ(again.rejected, 0);
  EXPECT_EQ(TargetRows(), rowsBefore);
  EXPECT_TRUE(FilesUnder(unload_.FolderRoot) == filesBefore);
  target_.Exec("delete from dst");

  source_.Exec("update lobs set t = 'changed' where id = 1");
  const converttest::ItemOutcome changed = Run();
  ASSERT_FALSE(changed.failed) << changed.error;
  EXPECT_EQ(changed.rejected, 1);
  ASSERT_FALSE(changed.errors.empty());
  EXPECT_THAT(changed.errors[0], HasSubstr(*rowsBefore[1][2]));
  auto expectedRows = rowsBefore;
  expectedRows.erase(expectedRows.begin() + 1);
  EXPECT_EQ(TargetRows(), expectedRows);
  EXPECT_TRUE(FilesUnder(unload_.FolderRoot) == filesBefore) << "the file of the changed value is left as it was";
}

} // namespace
