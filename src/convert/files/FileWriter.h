#pragma once

#include "rows/DataWriter.h"

#include "formats/FieldTypeDictionary.h"
#include "platform/rtl/StringList.h"

#include <string>
#include <string_view>

class TClock;
class TTableStruct;

/// Base of the writers that write rows into a file: the file name with its date macros
/// expanded, the encoding name, and the field names and types taken from the source.
class TFileWriter : public TDataWriter {
public:
  const rtl::StringList& GetFieldNames() const override { return FFieldNames; }
  /// "To File: " + the file name.
  std::string GetDescription() const override;
  bool NeedInitBySourceTableStruct() const override { return true; }
  /// Takes the source's table name, field names (also as output names while none are set)
  /// and field types.
  void InitBySourceTableStruct(const TTableStruct& source) override;
  /// Keeps the structure (not owned) and takes its field names as output names.
  virtual void SetTableStruct(TTableStruct& tableStruct);

  /// Raises rtl::EConvertError naming the encoding when it is not one a file writer writes.
  void SetEncoding(std::string_view encoding);
  const std::string& GetEncoding() const noexcept { return FEncoding; }
  /// The name as given; the file is written under the name with "#yyyy#"-style macros expanded
  /// at the time clock reads now.
  void SetFileName(std::string_view fileName, TClock& clock);
  /// A file name used exactly as given, for names built from data such as a table name.
  void SetFileNameAsIs(std::string_view fileName);
  const std::string& GetFileName() const noexcept { return FFileName; }
  void SetFieldNames(const rtl::StringList& names) { FFieldNames = names; }
  /// Creates every missing folder of the file's folder.
  void PrepareFolder() const;

protected:
  std::string FTableName;
  TFieldTypeDictionary FFieldTypes;
  std::string FEncoding;
  std::string FFileNameTemplate;
  std::string FFileName;
  rtl::StringList FFieldNames;
  rtl::StringList FSourceFieldNames;
  TTableStruct* FTableStruct = nullptr;
};
