/*
 * Adds to file readers an optional trailing column at index FieldNames.Count() that holds the name
 * of the file read, and derives the description and the rejected-rows file name from FileName.
 */
#include "rows/FileReader.h"

#include "base/text/TextFiles.h"
#include "platform/rtl/Files.h"

namespace {

constexpr std::string_view kFileNameColumn = "FileName";

} // namespace

int TFileReader::GetColumnCount() const { return FieldNames.Count() + (AddFileNameColumn ? 1 : 0); }

std::string TFileReader::GetFieldName(int column) const {
  if (IsFileNameColumn(column)) return std::string(kFileNameColumn);
  return FieldNames[column];
}

std::string_view TFileReader::GetValue(int column) {
  if (!IsFileNameColumn(column)) return GetFileValue(column);
  const std::string name = rtl::ExtractFileName(FileName);
  // Kept in a member because a view is returned; the next call for this column reassigns it and
  // ends the earlier view.
  FFileNameValue = FileNameColumnWithoutExt ? RemoveFileExt(name) : name;
  return FFileNameValue;
}

std::string TFileReader::GetDescription() const { return "From File: " + FileName; }

std::string TFileReader::GetBadFileName() const {
  const std::string extension = rtl::ExtractFileExt(FileName);
  const bool sheetLike = extension == ".txt" || extension == ".xls" || extension == ".xlsx";
  // For example, report.xlsx gives report_bad.csv and data.dat gives data_bad.txt.
  return rtl::ChangeFileExt(FileName, "") + "_bad" + (sheetLike ? ".csv" : ".txt");
}
