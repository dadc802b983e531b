#pragma once

#include "rows/DataReader.h"

#include "platform/rtl/StringList.h"

#include <string>
#include <string_view>

/// Base of the readers of file sources. A concrete kind fills FileName and FieldNames when it
/// opens and gives the file's own values through GetFileValue; this base may add a last column
/// "FileName" holding the name of the file read.
class TFileReader : public TDataReader {
public:
  /// An extra last column "FileName" with the file-name part of FileName.
  bool AddFileNameColumn = false;
  /// That column without the extension.
  bool FileNameColumnWithoutExt = false;
  std::string FileName;
  /// The file's own column names.
  rtl::StringList FieldNames;

  /// The file's columns, plus one with AddFileNameColumn.
  int GetColumnCount() const override;
  std::string GetFieldName(int column) const override;
  /// The extra column's file name, else GetFileValue.
  std::string_view GetValue(int column) override;
  /// "From File: " + FileName.
  std::string GetDescription() const override;
  /// FileName without its extension + "_bad", then ".csv" when the extension is exactly ".txt",
  /// ".xls" or ".xlsx", else ".txt".
  std::string GetBadFileName() const override;

protected:
  /// The value of one of the file's own columns in the current record.
  virtual std::string_view GetFileValue(int column) = 0;

private:
  bool IsFileNameColumn(int column) const { return AddFileNameColumn && column == FieldNames.Count(); }

  std::string FFileNameValue;
};
