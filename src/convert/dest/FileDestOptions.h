#pragma once

#include "convert/dest/DestFileOptions.h"
#include "convert/dest/DestOptions.h"

#include <memory>
#include <string>

class TDestFileHelper;

/// A destination that is a file, written through the file helper of its file kind. Every
/// column may carry a date format.
class TFileDestOptions : public TDestOptions {
public:
  /// Raises naming destType when helper is null: a file destination cannot work without one.
  TFileDestOptions(const std::string& destType, std::unique_ptr<TDestFileHelper> helper);
  ~TFileDestOptions() override;

  TDestFileOptions DestFileOptions;

  /// The file options' keys, the helper's keys, then "Fields": one entry per field, name ";" ";"
  /// date format ";" NULLIF value, joined by "|"; an entry or part holding its separator or
  /// beginning with a double quote is quoted and reads back whole.
  void SaveToFile(const std::string& fileName, const std::string& section) const override;
  /// The file options, the helper (its file name first), then the fields of "Fields", added to
  /// those already held. An entry of fewer than 4 parts raises
  /// "TFileDestOptions.LoadFromFile, Parse Fields Error."; the entries before it stay added.
  void LoadFromFile(const std::string& fileName, const std::string& section) override;
  /// The same file options, an equal helper and the base test.
  bool IsSame(const TDataConvertModel& other) const override;
  /// Nothing depends on a database.
  void Refresh() override {}
  /// The helper makes its writer for the file and takes the fields; that writer is DataWriter.
  void PrepareDataWriter(TClock& clock) override;
  bool NeedRefreshAfterNTo1First() const override;
  void RefreshAfterNTo1First(const rtl::StringList& columnNames) override;
  /// "File: " + the file + " " + the helper's description.
  std::string GetCaption() const override;
  /// The file-name part of the file.
  std::string GetItemName() const override;
  /// A file offers no fields of its own: the fields come from the source.
  void AddAllFieldsAutoDetect() override {}

  std::string GetDestFile() const { return DestFileOptions.DestFile; }
  /// Frees the writer the helper made.
  void FreeWriters();
  TDestFileHelper& DestFileHelper() const { return *FDestFileHelper; }

private:
  std::unique_ptr<TDestFileHelper> FDestFileHelper;
};
