#pragma once

#include "convert/source/SourceOptions.h"

#include <memory>
#include <string>

class TFileReader;

/// A source item that is a file, read through a file reader of the concrete kind, and that may
/// have been downloaded from an address first. Loading a session never downloads: only
/// DownloadSourceFile does, when a user asks for it.
class TFileSourceOptions : public TSourceOptions {
public:
  std::string SourceFile;
  std::string SourceUrl;
  bool AddFileNameColumn = false;
  bool FileNameColumnWithoutExt = false;

  /// The base keys, then "SourceFile" and "SourceUrl".
  void SaveToFile(const std::string& fileName, const std::string& section) const override;
  /// The base keys, the source file from "SourceFile" (from "DataFile" when that is empty) and
  /// "SourceUrl". Nothing is fetched.
  void LoadFromFile(const std::string& fileName, const std::string& section) override;
  /// A one-to-one item compares its address when it has one, else its file; then the base test.
  bool IsSame(const TDataConvertModel& other) const override;
  TDataReader& GetDataReader() override;
  /// The reader takes the file-name column settings; item and reference name follow the file.
  void ConfigDataReader() override;
  /// A file keeps the selection even when it has fewer columns now.
  void RemoveInvalidColumns() override {}
  /// Every column, typed from the sample rows.
  void PrepareTableStruct() override;
  /// SourceUrl when set, else SourceFile.
  std::string GetCaption() const override;
  /// The file-name part of the source file.
  std::string GetItemName() const override;
  void SetItemName(const std::string& name) override;

  virtual std::string GetSourceFile() const;
  /// The file, and as item and reference name its name without folder and extension.
  virtual void SetSourceFile(const std::string& name);

  /// "url" (any letter case) sets SourceUrl; other names are ignored.
  void SetParamValue(const std::string& name, const std::string& value);
  /// "url" gives SourceUrl, "datafile" the source file, others nothing.
  std::string GetParamValue(const std::string& name) const;

  /// Downloads SourceUrl into the source file, logging on "cmdline"; a failure raises
  /// "Download exception: " + the reason, the file as it was before.
  void DownloadSourceFile();

  TFileReader& FileReader() const;

protected:
  explicit TFileSourceOptions(std::unique_ptr<TFileReader> reader);
};
