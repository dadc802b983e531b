/*
 * Checks a reader given a layout with ToSeparateFile set. Each non-NULL LOB value that
 * FilteredValue hands on is written to its own file, root/<folder>/<row>.<column>.blob, and that
 * path is handed on in its place, while GetValue still returns the value itself. Rows count from
 * zero, and the folder is the row divided by FolderFileCount; both are padded to eight digits. The
 * tests also cover hostile column names, reruns that find their own files, a changed value, a
 * preview and a row window, and an empty root refused at Open.
 */
#include "db/transfer/BlobUnloadLayout.h"
#include "db/transfer/UniDBReader.h"

#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Files.h"
#include "rows/PartRowDataReader.h"
#include "support/LobRows.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <set>

namespace {

namespace fs = std::filesystem;
using dbtest::FilesUnder;
using testing::HasSubstr;

using HandedOn = std::vector<std::vector<std::optional<std::string>>>;

/// Reads every record the way the record loop does: NULL apart, else the value handed on.
HandedOn ReadHandedOn(TDataReader& reader) {
  HandedOn rows;
  while (reader.HasNext()) {
    reader.Next();
    auto& row = rows.emplace_back();
    for (int c = 0; c < reader.GetColumnCount(); ++c) {
      // A NULL becomes an empty optional, so it stays apart from an empty string. Calling
      // FilteredValue is what makes the reader write the file.
      if (reader.IsNullValue(c))
        row.emplace_back();
      else
        row.emplace_back(std::string(reader.FilteredValue(c)));
    }
  }
  return rows;
}

class BlobUnload : public testing::Test {
protected:
  BlobUnload() : connection(dbtest::ConnectSqliteFile(dir, "source.db")) {
    reader.SetConnection(connection);
    // The reader keeps a pointer to this layout, so changes a test makes to it later take effect
    // at the next Open, as the empty-root test relies on.
    layout.ToSeparateFile = true;
    layout.FolderRoot = root.string();
    // With three files per folder, rows 0 to 2 go to folder 00000000, rows 3 to 5 to 00000001, and
    // so on.
    layout.FolderFileCount = 3;
    reader.SetLobOptions(&layout);
  }

  /// id, a BLOB column and a TEXT column, with the values as SQLite returns them.
  void MakeLobTable() {
    const dbtest::LobColumns columns = dbtest::SampleLobColumns();
    blobs = columns.Blobs;
    texts = columns.Texts;
    dbtest::CreateLobTable(connection, columns);
  }

  void OpenSql(const std::string& sql) {
    reader.SetSourceKind("Query");
    reader.SetSql(sql);
    reader.Open();
  }

  testsupport::TempDir dir;
  fs::path root = dir.Path() / "lob files";
  dac::Connection connection;
  TUniDBReader reader;
  TBlobUnloadLayout layout;
  std::vector<std::optional<std::string>> blobs;
  std::vector<std::optional<std::string>> texts;
};

TEST_F(BlobUnload, EveryLobValueBecomesItsOwnFileAndItsPathIsHandedOn) {
  MakeLobTable();
  OpenSql("select id, b, t from lobs order by id");
  HandedOn rows;
  while (reader.HasNext()) {
    reader.Next();
    // r is the zero-based index of the current row, the same index blobs and texts use.
    const std::size_t r = rows.size();
    // GetValue keeps the value itself, before and after the file is written.
    if (blobs[r]) EXPECT_EQ(reader.GetValue(1), *blobs[r]);
    auto& row = rows.emplace_back();
    for (int c = 0; c < 3; ++c)
      row.push_back(reader.IsNullValue(c) ? std::nullopt : std::optional<std::string>(reader.FilteredValue(c)));
    // Asking twice must return the same path and write no second file; the exact folder comparison
    // at the end holds the test to this.
    EXPECT_EQ(reader.FilteredValue(2), reader.FilteredValue(2)) << "asked twice, one file";
    if (texts[r]) EXPECT_EQ(reader.GetValue(2), *texts[r]);
  }
  reader.Close();

  std::map<std::string, std::string> expected;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(rows[r][0], std::to_string(r));
    // Seven zeros are prefixed to give eight digits, which holds only while both numbers have a
    // single digit: row 4 gives 00000001/00000004.
    const std::string stem = "0000000" + std::to_string(r / 3) + "/0000000" + std::to_string(r);
    for (const auto& [column, values, name] : {std::tuple{1, &blobs, "b"}, std::tuple{2, &texts, "t"}}) {
      if (!(*values)[r]) {
        EXPECT_EQ(rows[r][static_cast<std::size_t>(column)], std::nullopt);
        continue;
      }
      const std::string path = root.string() + "/" + stem + "." + name + ".blob";
      EXPECT_EQ(rows[r][static_cast<std::size_t>(column)], path);
      expected[path] = *(*values)[r];
    }
  }
  // FilesUnder maps each path to its bytes, so equality proves there are no extra files and that
  // every file holds exactly its value.
  EXPECT_TRUE(FilesUnder(root) == expected) << "the folder holds exactly one file per non-NULL LOB value";
}

TEST_F(BlobUnload, HostileColumnNamesStayInTheRowFolderWithDistinctNames) {
  const std::string longName(300, 'n');
  // The names try to climb out of the folder, to split it, to encode a slash, to be empty, and to
  // exceed a 255-byte file name; the two long names differ only after byte 300. The last one holds
  // a newline.
  const std::vector<std::string> names = {"../../x", "a/b", "a%2Fb", "..", "", longName, longName + "z", "line\nbreak"};
  std::string select = "select ";
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::string quoted = "\"";
    // Doubling the double quote keeps each name a single quoted SQL identifier.
    for (char ch : names[i]) quoted += ch == '"' ? std::string("\"\"") : std::string(1, ch);
    select += (i ? ", " : "") + std::string("cast('v") + std::to_string(i) + "' as text) as " + quoted + "\"";
  }
  OpenSql(select);
  const HandedOn rows = ReadHandedOn(reader);
  reader.Close();

  ASSERT_EQ(rows.size(), 1u);
  const std::map<std::string, std::string> files = FilesUnder(root);
  EXPECT_EQ(files.size(), names.size());
  std::set<std::string> paths;
  for (std::size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(i);
    const std::string path = *rows[0][i];
    paths.insert(path);
    const fs::path file(path);
    // All eight files belong to the only row, row 0, so they must all sit in its folder.
    EXPECT_EQ(file.parent_path(), root / "00000000");
    EXPECT_LE(file.filename().string().size(), 255u);
    EXPECT_EQ(rtl::ReadFileBytes(path), "v" + std::to_string(i));
  }
  EXPECT_EQ(paths.size(), names.size());
  // The whole temporary folder, apart from the source database, must equal the LOB files, so no
  // name escaped the root.
  auto everywhere = FilesUnder(dir.Path());
  everywhere.erase((dir.Path() / "source.db").string());
  EXPECT_TRUE(everywhere == files) << "no file outside the row's folder";
}

TEST_F(BlobUnload, ARepeatedRunKeepsItsFilesAndAChangedValueFailsNamingItsFile) {
  MakeLobTable();
  OpenSql("select id, b from lobs order by id");
  const HandedOn first = ReadHandedOn(reader);
  reader.Close();
  const auto filesBefore = FilesUnder(root);

  OpenSql("select id, b from lobs order by id");
  EXPECT_EQ(ReadHandedOn(reader), first);
  reader.Close();
  EXPECT_TRUE(FilesUnder(root) == filesBefore);

  // The test relies on this value differing from what row 1's file holds, so the third run must
  // refuse to reuse that file.
  connection.ExecSQL("update lobs set b = x'0102' where id = 1");
  OpenSql("select id, b from lobs order by id");
  std::vector<std::string> errors;
  HandedOn second;
  while (reader.HasNext()) {
    reader.Next();
    try {
      second.push_back({std::string(reader.GetValue(0)),
                        reader.IsNullValue(1) ? std::nullopt : std::optional<std::string>(reader.FilteredValue(1))});
    } catch (const rtl::Exception& error) {
      errors.push_back(error.what());
      EXPECT_THROW(reader.FilteredValue(1), rtl::Exception) << "asked again, the same refusal";
    }
  }
  reader.Close();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], HasSubstr(*first[1][1]));
  EXPECT_EQ(second.size(), first.size() - 1);
  EXPECT_TRUE(FilesUnder(root) == filesBefore) << "nothing replaced, nothing added";
}

TEST_F(BlobUnload, OnlyValuesHandedOnGetFiles) {
  connection.ExecSQL("create table lobs (id integer, b blob, t text)");
  for (int i = 0; i < 15; ++i) dbtest::InsertLobRow(connection, i, "blob " + std::to_string(i), std::nullopt);

  reader.SetSourceKind("Table");
  reader.SetSql("select id, b from lobs order by id");
  // OpenFirst reads a preview of ten rows. GetRecordIndex counts from one, so record 1 holds "blob
  // 0".
  reader.OpenFirst(10);
  while (reader.HasNext()) {
    reader.Next();
    EXPECT_EQ(reader.GetValue(1), "blob " + std::to_string(reader.GetRecordIndex() - 1));
  }
  reader.Close();
  EXPECT_TRUE(FilesUnder(root).empty()) << "a preview reads values, it hands none on";

  reader.SetSql("select id, b from lobs order by id");
  reader.Open();
  // The window starts at record 11 and spans three records, which are rows 10 to 12. With three
  // files per folder they land in folders 3, 3 and 4. Rows skipped before the window get no file.
  TPartRowDataReader window(reader, 11, 3);
  const HandedOn rows = ReadHandedOn(window);
  reader.Close();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(*rows[0][1], (root / "00000003" / "00000010.b.blob").string());
  std::set<std::string> names;
  for (const auto& [path, bytes] : FilesUnder(root)) names.insert(fs::relative(path, root).string());
  EXPECT_EQ(names, (std::set<std::string>{"00000003/00000010.b.blob", "00000003/00000011.b.blob",
                                          "00000004/00000012.b.blob"}));
}

TEST_F(BlobUnload, AnEmptyFolderIsRefusedWhenTheReaderOpens) {
  MakeLobTable();
  layout.FolderRoot.clear();
  reader.SetSourceKind("Query");
  reader.SetSql("select id, b from lobs");
  try {
    reader.Open();
    ADD_FAILURE() << "no error";
  } catch (const rtl::Exception& error) {
    EXPECT_STREQ(error.what(), "LOB folder is not set");
  }
  // OpenFirst must refuse the empty root as well, even though a preview hands no value on.
  EXPECT_THROW(reader.OpenFirst(10), rtl::Exception);

  // Turning unloading off makes the empty root acceptable again, and the raw value is handed on.
  layout.ToSeparateFile = false;
  OpenSql("select id, b from lobs order by id");
  const HandedOn rows = ReadHandedOn(reader);
  EXPECT_EQ(rows[0][1], blobs[0]) << "without unloading the value itself is handed on";
}

TEST(BlobUnloadLayout, ColumnsDifferingOnlyInLetterCaseKeepFileNamesApartIgnoringCase) {
  // Names are compared ignoring case. The second and third spellings of "data" get ~2 and ~3
  // suffixes, while the first keeps its name.
  EXPECT_EQ(BlobFileNameParts({"Data", "data", "DATA", "note"}),
            (std::vector<std::string>{"Data", "data~2", "DATA~3", "note"}));
}

TEST(BlobUnloadLayout, RowsGoToFoldersOfTheFileCountAndACountBelowOneMeansAThousand) {
  struct Case {
    int count;
    std::int64_t row;
    std::string path;
  };
  // A count of zero or below means 1000 files per folder. A row number longer than eight digits is
  // not cut.
  const Case cases[] = {
      {1000, 1234, "/r/00000001/00001234"}, {0, 1234, "/r/00000001/00001234"}, {-5, 1234, "/r/00000001/00001234"},
      {3, 0, "/r/00000000/00000000"},       {3, 5, "/r/00000001/00000005"},    {1, 123456789, "/r/123456789/123456789"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    TBlobUnloadLayout layout;
    layout.FolderRoot = "/r";
    layout.FolderFileCount = c.count;
    EXPECT_EQ(layout.GetBlobFilePath(c.row), c.path);
    // A trailing slash on the root must not add a second separator.
    layout.FolderRoot = "/r/";
    EXPECT_EQ(layout.GetBlobFilePath(c.row), c.path);
  }
}

} // namespace
