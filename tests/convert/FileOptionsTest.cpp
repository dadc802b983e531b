/*
 * Tests for the file-based convert options: how they save to and load from an INI-style session
 * file, fall back to older keys, compare with IsSame and feed their readers and writers. KeysOf
 * and WriteSection read and write raw session sections, so tests can check key order and plant
 * older or malformed entries. TLinesFileReader and TLinesSourceOptions give TFileSourceOptions a
 * plain comma-split reader. TTxtDestFileHelper does the same for TFileDestOptions, holding one
 * session key, its writer and the NToN flag. A local HTTP server shows that loading a session
 * fetches nothing and that a download changes the file only when it succeeds.
 */
#include "convert/dest/BlobUnloadOptions.h"
#include "convert/dest/DestFileOptions.h"
#include "convert/dest/FileDestOptions.h"
#include "convert/dest/LobConvertOptions.h"
#include "convert/files/DestFileHelper.h"
#include "convert/files/TxtWriter.h"
#include "convert/source/FileSourceOptions.h"

#include "base/log/Clock.h"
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
    // WriteSection ends lines with CRLF and getline splits only on '\n', so the '\r' is stripped
    // before the header and key tests.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.starts_with("[")) {
      // Every bracketed line moves the state, so keys of a following section are not collected; a
      // header repeated later turns collection back on.
      inSection = line == "[" + section + "]";
      continue;
    }
    // Lines without '=' are skipped, and the key is the text before the first '=', so a value
    // holding '=' does not change it.
    if (inSection && line.find('=') != std::string::npos) keys.push_back(line.substr(0, line.find('=')));
  }
  return keys;
}

void WriteSection(const std::string& file, const std::string& section, const std::string& lines) {
  // The whole file is replaced by this one section, so each loop iteration in the tests starts
  // from a file with nothing else in it.
  rtl::WriteFileAtomically(file, "[" + section + "]\r\n" + lines);
}

/// A file of comma-separated lines, the first one naming the columns.
class TLinesFileReader : public TFileReader {
public:
  void Open() override {
    std::istringstream lines(rtl::ReadFileBytes(FileName));
    // Rows and names are cleared so that a reopen does not append to the previous read.
    FRows.clear();
    FieldNames.Clear();
    for (std::string line; std::getline(lines, line);) {
      std::vector<std::string> values;
      std::istringstream parts(line);
      // There is no quoting: every comma splits, and getline drops a trailing empty field, so "a,"
      // gives one value.
      for (std::string part; std::getline(parts, part, ',');) values.push_back(part);
      // Only the first line becomes the column names, and only while FHeaderRead is false; it is
      // cleared only by Close, so opening again without Close reads the header line as a data row.
      if (FieldNames.Count() == 0 && FRows.empty() && !FHeaderRead) {
        for (const std::string& name : values) FieldNames.Add(name);
        FHeaderRead = true;
      } else {
        FRows.push_back(values);
      }
    }
    // Index 0 stands before the first row; Next moves to 1 and GetFileValue reads row FRecordIndex
    // - 1, so a value is read only after Next.
    FRecordIndex = 0;
  }
  void Close() override { FHeaderRead = false; }
  // Positioning is ignored; this reader only moves forward through Next.
  void GotoIndex(std::int64_t) override {}
  // With 2 rows HasNext holds at indexes 0 and 1, so the caller calls Next and then reads rows 0
  // and 1.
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
    // Set after the base configuration, so the reader always opens the current source file.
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
  // Loading a missing section resets ToSeparateFile to false even though it was set beforehand, so
  // the load applies defaults instead of keeping earlier values.
  defaults.LoadFromFile(session, "Missing");
  EXPECT_FALSE(defaults.ExportBlob || defaults.ExportClob || defaults.ToSeparateFile);
  EXPECT_EQ(defaults.FolderRoot, "");

  // An absent, non-numeric, zero or negative FolderFileCount each load as 1000.
  for (const std::optional<std::string> count : {std::optional<std::string>(), std::optional<std::string>("abc"),
                                                 std::optional<std::string>("0"), std::optional<std::string>("-5")}) {
    SCOPED_TRACE(count.value_or("absent"));
    WriteSection(session, "Lob", "FolderRoot=/lobs\r\n" + (count ? "FolderFileCount=" + *count + "\r\n" : ""));
    TBlobUnloadOptions read;
    read.LoadFromFile(session, "Lob");
    EXPECT_EQ(read.FolderFileCount, 1000);
    // With 1000 files per folder, blob 1234 goes to folder 1234 / 1000 = 1, giving "00000001", and
    // its file name is the number padded to eight digits, "00001234".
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
  // Assigning from the base flags type copies only the flags: ExportClob is cleared, while
  // FolderRoot keeps "/x" from the earlier Assign.
  copy.Assign(flags);
  EXPECT_TRUE(copy.ExportBlob);
  EXPECT_FALSE(copy.ExportClob);
  EXPECT_EQ(copy.FolderRoot, "/x");
  // IsSame against a model of an unrelated type throws instead of returning false.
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
  // Without any keys the encoding is ANSI; a true UseUnicode (1, True or -1) gives Unicode;
  // UseUnicode=0 lets Encoding stand; the older DataFile is used only when DestFile is absent.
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
  // A UseUnicode value that is neither a number nor a boolean word stops the load with a
  // conversion error.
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
  // The selection keys come first, then SourceFile and SourceUrl.
  EXPECT_EQ(KeysOf(session, "Source"),
            (std::vector<std::string>{"Columns", "SelectedColumnNames", "MapColumns", "SourceFile", "SourceUrl"}));
  TLinesSourceOptions loaded;
  loaded.LoadFromFile(session, "Source");
  EXPECT_EQ(loaded.GetSourceFile(), "/data/in.csv");
  // ItemName and ReferenceName take the file name without its extension, while GetItemName keeps
  // it, and the caption prefers the URL over the file.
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
  // The lower-case "Url" reaches SourceUrl just as "URL" did above, so parameter names match
  // regardless of case.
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
  // With SetTypeNTo1 only the selection is compared, so the differing URLs no longer matter.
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
  // Only the last extension is removed, so "people.list.csv" gives "people.list" in the added
  // FileName column.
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
  // The name gets "_bad" before a new extension: lower-case ".txt", ".xls" and ".xlsx" give
  // ".csv", and the rest give ".txt" (".TXT" too, so that match is case-sensitive). Backslashes
  // become '/', a dot in a folder name is no extension, and only the last dot of "a.b.txt" counts.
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
  // Neither reading a SourceUrl nor the file being absent makes a load download: the server saw no
  // connection, the present file keeps its content and no absent file is created.
  EXPECT_EQ(server.Connections(), 0);
  EXPECT_EQ(rtl::ReadFileBytes(present), "old content");
  EXPECT_FALSE(rtl::FileExists(dir.File("absent.csv")));
}

} // namespace

namespace {

/// A file helper writing text files, with one session key of its own.
class TTxtDestFileHelper : public TDestFileHelper {
public:
  // The only setting this helper saves, under the key "Delimiter".
  std::string Delimiter = ",";
  // Records what SetNToNItem was last given, so tests can see it passed on.
  bool NToN = false;

  void SaveToFile(const std::string& fileName, const std::string& section) const override {
    OpenSessionFile(fileName).WriteString(section, "Delimiter", Delimiter);
  }
  void LoadFromFile(const std::string& fileName, const std::string& section) override {
    Delimiter = OpenSessionFile(fileName).ReadString(section, "Delimiter", ",");
  }
  bool IsSame(const TDataConvertModel& other) const override {
    return Delimiter == ModelAs<TTxtDestFileHelper>(other).Delimiter;
  }
  std::string GetDescription() const override { return "(text)"; }
  TFileWriter& CreateFileWriter() override {
    // Each call replaces the previous writer, and the options reach it through the returned
    // reference.
    FWriter = std::make_unique<TTxtWriter>();
    return *FWriter;
  }
  void FreeFileWriter() override { FWriter.reset(); }
  TTableStruct& TableStruct() override { return FTableStruct; }
  void SetNToNItem(bool nToN) override { NToN = nToN; }
  // Returning true makes RefreshAfterNTo1First rebuild the table structure from the new names, as
  // the writer test checks.
  bool NeedRefreshAfterNTo1First() const override { return true; }
  // Null before CreateFileWriter and after FreeFileWriter.
  TFileWriter* Writer() const { return FWriter.get(); }

private:
  std::unique_ptr<TTxtWriter> FWriter;
  TTableStruct FTableStruct;
};

std::unique_ptr<TFileDestOptions> TxtDest() {
  // "Txt" is the destination type name, given to the options together with the helper that writes
  // for it.
  return std::make_unique<TFileDestOptions>("Txt", std::make_unique<TTxtDestFileHelper>());
}

TTxtDestFileHelper& HelperOf(const TFileDestOptions& options) {
  // The downcast holds only for options built by TxtDest, which installs a TTxtDestFileHelper.
  return static_cast<TTxtDestFileHelper&>(options.DestFileHelper());
}

} // namespace

TEST(FileDestOptions, WithoutAFileHelperItCannotBeMade) {
  // Construction itself fails, and the message quotes the destination type.
  EXPECT_EQ(ErrorOf([] { TFileDestOptions("Excel", nullptr); }), "No file helper for the destination type \"Excel\"");
}

TEST(FileDestOptions, FieldsWithAnyNamesReadBackWholeAfterTheOtherKeys) {
  testsupport::TempDir dir;
  const std::string session = dir.File("task.uld");
  auto options = TxtDest();
  options->DestFileOptions.DestFile = dir.File("out.csv");
  options->DestFileOptions.Encoding = "UTF-8";
  HelperOf(*options).Delimiter = ";";
  // Names and values hold '|', ';', a quote and an empty name, so the round trip shows that Fields
  // keeps each entry whole.
  const std::vector<TDestItemInfo> fields = {
      {"id", "", "", false}, {"a|b", "yyyy-mm-dd", "0", false}, {"c;d", "", "n;a", false}, {"\"q", "hh:nn", "|", false},
      {"", "", "", false},
  };
  for (const TDestItemInfo& field : fields) options->AddDestItemRaw(field);
  options->SaveToFile(session, "Dest");
  // DestFile and Encoding come first, then the helper's key, and Fields is written last.
  EXPECT_EQ(KeysOf(session, "Dest"), (std::vector<std::string>{"DestFile", "Encoding", "Delimiter", "Fields"}));

  auto loaded = TxtDest();
  loaded->LoadFromFile(session, "Dest");
  ASSERT_EQ(loaded->GetDestFieldCount(), static_cast<int>(fields.size()));
  for (int i = 0; i < loaded->GetDestFieldCount(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(loaded->GetDestFieldName(i), fields[static_cast<std::size_t>(i)].Name);
    EXPECT_EQ(loaded->GetDateFormat(i), fields[static_cast<std::size_t>(i)].DateFormat);
    EXPECT_EQ(loaded->GetNullIf(i), fields[static_cast<std::size_t>(i)].NullIf);
  }
  // Loading also hands DestFile to the helper as its FileName.
  EXPECT_EQ(HelperOf(*loaded).FileName, dir.File("out.csv"));
  EXPECT_TRUE(loaded->IsSame(*options));
  HelperOf(*loaded).Delimiter = ",";
  // IsSame covers the helper's settings, so changing only the delimiter tells the two apart.
  EXPECT_FALSE(loaded->IsSame(*options));
  EXPECT_EQ(options->GetItemName(), "out.csv");
  // The caption adds the helper's description after the file path.
  EXPECT_EQ(options->GetCaption(), "File: " + dir.File("out.csv") + " (text)");
}

TEST(FileDestOptions, FieldsWrittenBeforeQuotingReadAndAShortEntryFails) {
  testsupport::TempDir dir;
  const std::string session = dir.File("task.uld");
  // In the older format entries are split by '|' and their parts by ';'; the third part is the
  // date format, the fourth the null-if value, and a fifth is ignored.
  WriteSection(session, "Dest", "DataFile=/o.txt\r\nFields=id;;;|born;x;yyyy-mm-dd;null;extra\r\n");
  auto options = TxtDest();
  options->LoadFromFile(session, "Dest");
  EXPECT_EQ(options->GetDestFile(), "/o.txt");
  EXPECT_EQ(options->DestFieldNames.CommaText(), "id,born");
  EXPECT_EQ(options->GetDateFormat(1), "yyyy-mm-dd");
  EXPECT_EQ(options->GetNullIf(1), "null");

  // "b;;c" has only three parts, so the load fails, yet "a", read before it, stays loaded.
  WriteSection(session, "Dest", "Fields=a;;f;n|b;;c\r\n");
  auto failing = TxtDest();
  EXPECT_EQ(ErrorOf([&] { failing->LoadFromFile(session, "Dest"); }),
            "TFileDestOptions.LoadFromFile, Parse Fields Error.");
  EXPECT_EQ(failing->DestFieldNames.CommaText(), "a");
}

TEST(FileDestOptions, TheHelpersWriterTakesFileEncodingAndFields) {
  auto options = TxtDest();
  options->DestFileOptions.DestFile = "/tmp/x/out.txt";
  options->DestFileOptions.Encoding = "ANSI";
  options->AddDestItemRaw({"when", "yyyy-mm-dd", "", false});
  options->AddDestItemRaw({"amount", "", "0", false});
  // A flagged field reaches the writer's table structure as a float field.
  options->FlaggedFields.Add("amount");
  // IsNToNItem is handed to the helper through SetNToNItem while the writer is prepared.
  options->IsNToNItem = true;
  options->PrepareDataWriter(SystemClock());
  TTxtDestFileHelper& helper = HelperOf(*options);
  ASSERT_NE(helper.Writer(), nullptr);
  EXPECT_EQ(options->DataWriter, helper.Writer());
  EXPECT_EQ(helper.Writer()->GetFileName(), "/tmp/x/out.txt");
  EXPECT_EQ(helper.Writer()->GetEncoding(), "ANSI");
  EXPECT_EQ(helper.TableStruct().FieldNames.CommaText(), "when,amount");
  EXPECT_EQ(helper.TableStruct().DateFormats, options->DateFormats);
  EXPECT_EQ(helper.TableStruct().FloatFields.CommaText(), "amount");
  EXPECT_TRUE(helper.NToN);
  // Freeing releases the helper's writer and clears the options' DataWriter pointer as well.
  options->FreeWriters();
  EXPECT_EQ(helper.Writer(), nullptr);
  EXPECT_EQ(options->DataWriter, nullptr);

  rtl::StringList names;
  names.Add("x");
  // The helper asks for a refresh, so the table structure takes the given names in place of the
  // two fields.
  options->RefreshAfterNTo1First(names);
  EXPECT_EQ(helper.TableStruct().FieldNames.CommaText(), "x");
}

TEST(FileSourceOptions, DownloadingOnRequestReplacesTheFileOnlyWhenComplete) {
  testsupport::LocalHttpServer server;
  server.SetRoute("/in.csv", testsupport::HttpRoute{200, "id\n1\n", {}, -1});
  testsupport::TempDir dir;
  TLinesSourceOptions options;
  options.SetSourceFile(dir.File("in.csv"));
  rtl::WriteFileAtomically(options.SourceFile, "old");

  options.SourceUrl = server.Url("/missing.csv");
  // An HTTP 404 fails the download with "Download exception: " and the status, and the existing
  // file keeps its content.
  const std::string error = ErrorOf([&] { options.DownloadSourceFile(); });
  EXPECT_TRUE(error.starts_with("Download exception: ")) << error;
  EXPECT_NE(error.find("404"), std::string::npos) << error;
  EXPECT_EQ(rtl::ReadFileBytes(options.SourceFile), "old");

  // A file: address is refused in the same way and leaves the local file untouched.
  options.SourceUrl = "FILE:///etc/passwd";
  EXPECT_TRUE(ErrorOf([&] { options.DownloadSourceFile(); }).starts_with("Download exception: "));
  EXPECT_EQ(rtl::ReadFileBytes(options.SourceFile), "old");

  options.SourceUrl = server.Url("/in.csv");
  // A successful download replaces the file's content with the response body.
  options.DownloadSourceFile();
  EXPECT_EQ(rtl::ReadFileBytes(options.SourceFile), "id\n1\n");
}
