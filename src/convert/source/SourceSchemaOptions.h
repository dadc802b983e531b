#pragma once

#include "convert/options/DataConvertModel.h"

#include "platform/rtl/StringList.h"

#include <string>

class TDBObjectFactory;

/// The source schema of a table source and whether its views are offered beside its tables.
class TSourceSchemaOptions : public TDataConvertModel {
public:
  /// Binds to the source side (not owned) and starts on the schema picked in the source object
  /// view, else the side's default schema, with its table list read.
  explicit TSourceSchemaOptions(TDBObjectFactory& factory);

  std::string SourceSchema;
  bool ShowViews = false;
  /// The tables of SourceSchema, then its views when ShowViews.
  rtl::StringList TableList;

  /// Rebuilds TableList from the source dictionary.
  void RefreshTableList();

  /// Writes "SourceSchema" and "ShowViews".
  void SaveToFile(const std::string& fileName, const std::string& section) const override;
  /// Reads "SourceSchema" (the older "Schema" when it is empty) and "ShowViews", then
  /// refreshes the table list.
  void LoadFromFile(const std::string& fileName, const std::string& section) override;
  /// Same schema, letter case counting, and same views switch.
  bool IsSame(const TDataConvertModel& other) const override;

private:
  TDBObjectFactory* FDBObjectFactory;
};
