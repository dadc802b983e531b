#include "convert/BlobUnloadOptions.h"
#include "convert/DestFileOptions.h"
#include "convert/FileSourceOptions.h"
#include "convert/LobConvertOptions.h"

#include "formats/TableStruct.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Files.h"
#include "rows/FileReader.h"
#include "support/ErrorText.h"
#include "support/LocalHttpServer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

/// The key names of one section of a session file, in file order.
std::vector<std::string> KeysOf(const std::string& file, const std::string& section) {
  std::istringstream lines(rtl::ReadFileBytes(file));
  std::vector<std::string> keys;
  bool inSection = false;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.starts_with("[")) {
      inSection = line == "[" + section + "]";
      continue;
    }
    if (inSection && line.find('=') != std::string::npos) keys.push_back(line.substr(0, line.find('=')));
  }
  return keys;
}

void WriteSection(const std::string& file, const std::string& section, const std::string& lines) {
  rtl::WriteFileAtomically(file, "[" + section + "]\r\n" + lines);
}

/// A file of comma-separated lines, the first one naming the columns.
class TLinesFileReader : public TFileReader {
public:
  void Open() override {
    std::istringstream lines(rtl::ReadFileBytes(FileName));
    FRows.clear();
    FieldNames.Clear();
    for (std::string line; std::getline(lines, line);) {
      std::vector<std::string> values;
      std::istringstream parts(line);
      for (std::string part; std::getline(parts, part, ',');) values.push_back(part);
      if (FieldNames.Count() == 0 && FRows.empty() && !FHeaderRead) {
        for (const std::string& name : values) FieldNames.Add(name);
        FHeaderRead = true;
      } else {
        FRows.push_back(values);
      }
    }
    FRecordIndex = 0;
  }
  void Close() override { FHeaderRead = false; }
  void GotoIndex(std::int64_t) override {}
  bool HasNext() override { return FRecordIndex < static_cast<std::int64_t>(FRows.size()); }
  void Next() override { ++FRecordIndex; }
  std::int64_t GetRecordCount() override { return static_cast<std::int64_t>(FRows.size()); }

protected:
  std::string_view GetFileValue(int column) override {
    return FRows[static_cast<std::size_t>(FRecordIndex - 1)][static_cast<std::size_t>(column)];
  }

private:
  std::vector<std::vector<std::string>> FRows;
  bool FHeaderRead = false;
};

class TLinesSourceOptions : public TFileSourceOptions {
public:
  TLinesSourceOptions() : TFileSourceOptions(std::make_unique<TLinesFileReader>()) {}
  void ConfigDataReader() override {
    TFileSourceOptions::ConfigDataReader();
    FileReader().FileName = GetSourceFile();
  }
};

TEST(BlobUnloadOptions, KeysInOrderDefaultsAndTheFolderFileCount) {
  testsupport::TempDir dir;
  const std::string session = dir.File("task.uld");
  TBlobUnloadOptions options;
  options.ExportBlob = true;
  options.ToSeparateFile = true;
  options.FolderRoot = dir.File("lobs");
  options.FolderFileCount = 3;
  options.SaveToFile(session, "Lob");
  EXPECT_EQ(KeysOf(session, "Lob"),
            (std::vector<std::string>{"ExportBlob", "ExportClob", "ToSeparateFile", "FolderRoot", "FolderFileCount"}));
  TBlobUnloadOptions loaded;
  loaded.LoadFromFile(session, "Lob");
  EXPECT_TRUE(loaded.IsSame(options));
  loaded.FolderFileCount = 4;
  EXPECT_FALSE(loaded.IsSame(options));

  TBlobUnloadOptions defaults;
  defaults.ToSeparateFile = true;
  defaults.LoadFromFile(session, "Missing");
  EXPECT_FALSE(defaults.ExportBlob || defaults.ExportClob || defaults.ToSeparateFile);
  EXPECT_EQ(defaults.FolderRoot, "");

  for (const std::optional<std::string> count : {std::optional<std::string>(), std::optional<std::string>("abc"),
                                                 std::optional<std::string>("0"), std::optional<std::string>("-5")}) {
    SCOPED_TRACE(count.value_or("absent"));
    WriteSection(session, "Lob", "FolderRoot=/lobs\r\n" + (count ? "FolderFileCount=" + *count + "\r\n" : ""));
    TBlobUnloadOptions read;
    read.LoadFromFile(session, "Lob");
    EXPECT_EQ(read.FolderFileCount, 1000);
    EXPECT_EQ(read.GetBlobFilePath(1234), "/lobs/00000001/00001234");
  }
}

TEST(BlobUnloadOptions, AssignCopiesWhatTheOtherHolds) {
  TBlobUnloadOptions source;
  source.ExportClob = true;
  source.ToSeparateFile = true;
  source.FolderRoot = "/x";
  source.FolderFileCount = 9;
  TBlobUnloadOptions copy;
  copy.Assign(source);
  EXPECT_TRUE(copy.IsSame(source));

  TLobConvertOptions flags;
  flags.ExportBlob = true;
  copy.Assign(flags);
  EXPECT_TRUE(copy.ExportBlob);
  EXPECT_FALSE(copy.ExportClob);
  EXPECT_EQ(copy.FolderRoot, "/x");
  EXPECT_THROW((void)flags.IsSame(TDestFileOptions()), rtl::EInvalidCast);
}

TEST(DestFileOptions, FileAndEncodingWithTheirFallbacks) {
  testsupport::TempDir dir;
  const std::string session = dir.File("task.uld");
  TDestFileOptions options;
  options.DestFile = "/out/a.csv";
  options.Encoding = "UTF-8";
  options.SaveToFile(session, "Dest");
  EXPECT_EQ(KeysOf(session, "Dest"), (std::vector<std::string>{"DestFile", "Encoding"}));
  TDestFileOptions loaded;
  loaded.LoadFromFile(session, "Dest");
  EXPECT_TRUE(loaded.IsSame(options));

  struct Case {
    std::string lines;
    std::string destFile;
    std::string encoding;
  };
  const Case cases[] = {
      {"", "", "ANSI"},
      {"UseUnicode=1\r\n", "", "Unicode"},
      {"UseUnicode=True\r\n", "", "Unicode"},
      {"UseUnicode=0\r\nEncoding=UTF-8 + BOM\r\n", "", "UTF-8 + BOM"},
      {"DataFile=/old.txt\r\n", "/old.txt", "ANSI"},
      {"DataFile=/old.txt\r\nDestFile=/new.txt\r\nUseUnicode=-1\r\n", "/new.txt", "Unicode"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    WriteSection(session, "Dest", c.lines);
    TDestFileOptions read;
    read.LoadFromFile(session, "Dest");
    EXPECT_EQ(read.DestFile, c.destFile);
    EXPECT_EQ(read.Encoding, c.encoding);
  }
  WriteSection(session, "Dest", "UseUnicode=yes\r\n");
  EXPECT_THROW(TDestFileOptions().LoadFromFile(session, "Dest"), rtl::EConvertError);

  TDestFileOptions other;
  other.DestFile = "/out/a.csv";
  other.Encoding = "utf-8";
  EXPECT_FALSE(other.IsSame(options)) << "the encoding compares exactly";
}

TEST(FileSourceOptions, KeysFallbackNamesAndSameness) {
  testsupport::TempDir dir;
  const std::string session = dir.File("task.uld");
  TLinesSourceOptions options;
  options.SetSourceFile("/data/in.csv");
  options.SourceUrl = "http://example.org/in.csv";
  options.SaveToFile(session, "Source");
  EXPECT_EQ(KeysOf(session, "Source"),
            (std::vector<std::string>{"Columns", "SelectedColumnNames", "MapColumns", "SourceFile", "SourceUrl"}));
  TLinesSourceOptions loaded;
  loaded.LoadFromFile(session, "Source");
  EXPECT_EQ(loaded.GetSourceFile(), "/data/in.csv");
  EXPECT_EQ(loaded.ItemName, "in");
  EXPECT_EQ(loaded.ReferenceName, "in");
  EXPECT_EQ(loaded.GetItemName(), "in.csv");
  EXPECT_EQ(loaded.GetCaption(), "http://example.org/in.csv");
  EXPECT_EQ(loaded.GetParamValue("URL"), "http://example.org/in.csv");
  EXPECT_EQ(loaded.GetParamValue("DataFile"), "/data/in.csv");
  EXPECT_TRUE(loaded.IsSame(options));

  WriteSection(session, "Source", "DataFile=/data/old.txt\r\n");
  TLinesSourceOptions fallback;
  fallback.LoadFromFile(session, "Source");
  EXPECT_EQ(fallback.GetSourceFile(), "/data/old.txt");
  EXPECT_EQ(fallback.GetCaption(), "/data/old.txt");
  fallback.SetParamValue("Url", "https://h/x");
  EXPECT_EQ(fallback.SourceUrl, "https://h/x");

  // One-to-one items compare the address when they have one, else the file; sets only the selection.
  TLinesSourceOptions a;
  TLinesSourceOptions b;
  a.SetSourceFile("/a.csv");
  b.SetSourceFile("/b.csv");
  EXPECT_FALSE(a.IsSame(b));
  a.SourceUrl = b.SourceUrl = "http://h/x";
  EXPECT_TRUE(a.IsSame(b));
  b.SourceUrl = "http://h/y";
  EXPECT_FALSE(a.IsSame(b));
  a.SetType = b.SetType = "SetTypeNTo1";
  EXPECT_TRUE(a.IsSame(b));
}

TEST(FileSourceOptions, ReadsTheFileWithItsNameColumn) {
  testsupport::TempDir dir;
  const std::string file = dir.File("people.list.csv");
  rtl::WriteFileAtomically(file, "id,name\n1,ann\n2,bob\n");
  TLinesSourceOptions options;
  options.SetSourceFile(file);
  options.AddFileNameColumn = true;
  options.FileNameColumnWithoutExt = true;
  options.PrepareConvert();
  EXPECT_EQ(options.ColumnNames.CommaText(), "id,name,FileName");
  TDataReader& reader = options.GetDataReader();
  reader.Open();
  std::vector<std::string> values;
  while (reader.HasNext()) {
    reader.Next();
    for (int c = 0; c < reader.GetColumnCount(); ++c) values.emplace_back(reader.GetValue(c));
  }
  reader.Close();
  EXPECT_EQ(values, (std::vector<std::string>{"1", "ann", "people.list", "2", "bob", "people.list"}));
  EXPECT_EQ(reader.GetDescription(), "From File: " + file);
}

TEST(FileReader, BadFileNameByExtension) {
  const std::pair<std::string, std::string> cases[] = {
      {"/data/in.txt", "/data/in_bad.csv"}, {"C:\\data\\in.json", "C:/data/in_bad.txt"},
      {"/d/in.TXT", "/d/in_bad.txt"},       {"/d/in.xls", "/d/in_bad.csv"},
      {"/d/in.xlsx", "/d/in_bad.csv"},      {"/d/in.xlsm", "/d/in_bad.txt"},
      {"/d.x/in", "/d.x/in_bad.txt"},       {"/d/a.b.txt", "/d/a.b_bad.csv"},
  };
  TLinesFileReader reader;
  for (const auto& [file, bad] : cases) {
    SCOPED_TRACE(file);
    reader.FileName = file;
    EXPECT_EQ(reader.GetBadFileName(), bad);
  }
}

TEST(FileSourceOptions, LoadingASessionFetchesNothing) {
  testsupport::LocalHttpServer server;
  server.SetRoute("/in.csv", testsupport::HttpRoute{200, "id\n1\n", {}, -1});
  testsupport::TempDir dir;
  const std::string session = dir.File("task.uld");
  const std::string present = dir.File("present.csv");
  rtl::WriteFileAtomically(present, "old content");
  for (const std::string& file : {present, dir.File("absent.csv")}) {
    SCOPED_TRACE(file);
    WriteSection(session, "Source", "SourceFile=" + file + "\r\nSourceUrl=" + server.Url("/in.csv") + "\r\n");
    TLinesSourceOptions options;
    options.LoadFromFile(session, "Source");
    EXPECT_EQ(options.SourceUrl, server.Url("/in.csv"));
  }
  EXPECT_EQ(server.Connections(), 0);
  EXPECT_EQ(rtl::ReadFileBytes(present), "old content");
  EXPECT_FALSE(rtl::FileExists(dir.File("absent.csv")));
}

} // namespace
