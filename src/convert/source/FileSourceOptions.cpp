/*
 * Keeps the settings of a source that is one file, which may first be fetched from an address, and
 * passes them to the file reader it owns through the base class. SetSourceFile keeps SourceFile,
 * ItemName and ReferenceName in step, so loading a session, setting the item name and configuring
 * the reader all take their names from the same file. Saving and loading handle the base keys
 * first and then add the file and the address. DownloadSourceFile is the only method that fetches
 * anything.
 */
#include "convert/source/FileSourceOptions.h"

#include "base/log/Log.h"
#include "base/text/TextFiles.h"
#include "convert/files/FileDownloader.h"
#include "convert/progress/SilentProgressMonitor.h"
#include "formats/TableStruct.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Files.h"
#include "rows/FileReader.h"

TFileSourceOptions::TFileSourceOptions(std::unique_ptr<TFileReader> reader)
    : TSourceOptions(std::make_unique<TTableStruct>(), std::move(reader)) {}

// The base class holds the reader as a TDataReader, and the constructor only ever receives a
// TFileReader, so this downcast matches what was stored.
TFileReader& TFileSourceOptions::FileReader() const { return static_cast<TFileReader&>(DataReader()); }

void TFileSourceOptions::SaveToFile(const std::string& fileName, const std::string& section) const {
  TSourceOptions::SaveToFile(fileName, section);
  rtl::IniFile ini = OpenSessionFile(fileName);
  ini.WriteString(section, "SourceFile", SourceFile);
  ini.WriteString(section, "SourceUrl", SourceUrl);
}

void TFileSourceOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
  TSourceOptions::LoadFromFile(fileName, section);
  const rtl::IniFile ini = OpenSessionFile(fileName);
  std::string file = ini.ReadString(section, "SourceFile", "");
  // A session that has no value under "SourceFile", or an empty one, still names its file through
  // "DataFile".
  if (file.empty()) file = ini.ReadString(section, "DataFile", "");
  SetSourceFile(file);
  SourceUrl = ini.ReadString(section, "SourceUrl", "");
}

bool TFileSourceOptions::IsSame(const TDataConvertModel& other) const {
  const auto& options = ModelAs<TFileSourceOptions>(other);
  // Only a one-to-one source is identified by its file or address; a set passes its own SetType
  // down, so its items fall through to the base test alone. When this side has an address, the
  // addresses are compared and the files are ignored.
  if (SetType == "SetType1To1") {
    const bool sameSource = SourceUrl.empty() ? SourceFile == options.SourceFile : SourceUrl == options.SourceUrl;
    if (!sameSource) return false;
  }
  return TSourceOptions::IsSame(other);
}

TDataReader& TFileSourceOptions::GetDataReader() {
  TDataReader& reader = TSourceOptions::GetDataReader();
  // The flag is set after the base call, which may return a column adapter around the reader
  // rather than the reader itself; FileReader() reaches the file reader in either case.
  FileReader().AddFileNameColumn = AddFileNameColumn;
  return reader;
}

void TFileSourceOptions::ConfigDataReader() {
  TFileReader& reader = FileReader();
  reader.AddFileNameColumn = AddFileNameColumn;
  reader.FileNameColumnWithoutExt = FileNameColumnWithoutExt;
  ItemName = FileNameWithoutExt(GetSourceFile());
  ReferenceName = ItemName;
}

void TFileSourceOptions::PrepareTableStruct() {
  SelectAllColumns();
  TableStruct().SetFieldNames(GetSelectedColumnNames());
  TableStruct().ReadSourceSampleForFieldTypes(Samples);
}

std::string TFileSourceOptions::GetCaption() const { return SourceUrl.empty() ? SourceFile : SourceUrl; }

std::string TFileSourceOptions::GetItemName() const { return rtl::ExtractFileName(GetSourceFile()); }

void TFileSourceOptions::SetItemName(const std::string& name) { SetSourceFile(name); }

std::string TFileSourceOptions::GetSourceFile() const { return SourceFile; }

// For example, "/data/sales.csv" gives ItemName and ReferenceName "sales", while GetItemName
// reports "sales.csv".
void TFileSourceOptions::SetSourceFile(const std::string& name) {
  SourceFile = name;
  ItemName = FileNameWithoutExt(name);
  ReferenceName = ItemName;
}

void TFileSourceOptions::SetParamValue(const std::string& name, const std::string& value) {
  if (rtl::LowerCase(name) == "url") SourceUrl = value;
}

std::string TFileSourceOptions::GetParamValue(const std::string& name) const {
  const std::string lowerName = rtl::LowerCase(name);
  if (lowerName == "url") return SourceUrl;
  if (lowerName == "datafile") return SourceFile;
  return "";
}

void TFileSourceOptions::DownloadSourceFile() {
  TLogger& log = TLog::GetLogger("cmdline");
  log.Info("Start download");
  log.Info("From " + SourceUrl);
  log.Info("To " + SourceFile);
  std::string failure;
  {
    // The inner scope destroys the downloader and its monitor before "End download" is logged and
    // before any failure is raised. The error text is kept so that the raised EUserError carries
    // it. Only std::exception failures are caught and turned into this message.
    TSilentProgressMonitor monitor;
    TFileDownloader downloader(SystemClock());
    downloader.SetProgressMonitor(&monitor);
    try {
      downloader.Download(SourceUrl, SourceFile);
    } catch (const std::exception& error) {
      failure = error.what();
    }
  }
  log.Info("End download");
  if (!failure.empty()) throw rtl::EUserError("Download exception: " + failure);
}
