/*
 * Keeps the state that file writers share: the file name both as given and as written, the
 * looked-up encoding name, and the field names and types taken from the source or a table
 * structure.
 */
#include "convert/files/FileWriter.h"

#include "base/text/DateTimeTexts.h"
#include "base/text/FileEncoding.h"
#include "base/text/TextFiles.h"
#include "formats/TableStruct.h"
#include "platform/rtl/Files.h"

std::string TFileWriter::GetDescription() const { return "To File: " + FFileName; }

void TFileWriter::InitBySourceTableStruct(const TTableStruct& source) {
  FTableName = source.TableName;
  // Output names already set by SetFieldNames or SetTableStruct win, and the source's names fill
  // in only when none are set; FSourceFieldNames always takes the source's names.
  if (FFieldNames.Count() == 0) FFieldNames = source.FieldNames;
  FSourceFieldNames = source.FieldNames;
  FFieldTypes = source.FieldTypes;
}

void TFileWriter::SetTableStruct(TTableStruct& tableStruct) {
  FTableStruct = &tableStruct;
  FFieldNames = tableStruct.FieldNames;
}

void TFileWriter::SetEncoding(std::string_view encoding) {
  // This stores the Name of the looked-up encoding rather than the text given, so later lookups by
  // the writers use that one spelling.
  FEncoding = std::string(WriteEncodingOfName(encoding).Name);
}

void TFileWriter::SetFileName(std::string_view fileName, TClock& clock) {
  FFileNameTemplate = fileName;
  FFileName = ExpandDateMacros(fileName, clock);
}

void TFileWriter::SetFileNameAsIs(std::string_view fileName) {
  FFileNameTemplate = fileName;
  FFileName = fileName;
}

void TFileWriter::PrepareFolder() const { ForceDirectoriesByParts(rtl::ExtractFilePath(FFileName)); }
