#pragma once

#include "db/schema/DBFieldTypeMap.h"

#include <memory>
#include <string>

class TDBObjectFactory;
class TTableInfo;

/// Reads the description of a source table from the source side's dictionary and rewrites it
/// for a destination kind: defaults read as values, column types through the type map, numeric
/// types, indexes a destination cannot build. What cannot be carried is left out and logged on
/// the "Global" logger, never turned into another value.
class TTableInfoMapper {
public:
  /// Reads the source tables through the source side's factory.
  explicit TTableInfoMapper(TDBObjectFactory& source);
  ~TTableInfoMapper();
  TTableInfoMapper(const TTableInfoMapper&) = delete;
  TTableInfoMapper& operator=(const TTableInfoMapper&) = delete;

  /// The description of the destination table DestSchema.DestTable made from the source table;
  /// its names stay raw names.
  std::unique_ptr<TTableInfo> Map(const std::string& sourceKind, const std::string& sourceSchema,
                                  const std::string& sourceTable, const std::string& destKind,
                                  const std::string& destSchema, const std::string& destTable);
  /// The default of kinds other than SQLite as its plain value: the inner text of a wrapping
  /// call or cast, without N prefix and one layer of single quotes.
  static std::string SimplifyDefaultValue(const std::string& value);

private:
  void ConvertDefaultValuesBySourceDBType(TTableInfo& info) const;
  void ConvertTypes(TTableInfo& info, const std::string& sourceTable);
  void AdjustNumericTypes(TTableInfo& info) const;
  void ConvertDefaultValuesByDestDBType(TTableInfo& info) const;
  /// The clock defaults read from SQLite in the form their MySQL column types take; one that a
  /// type takes in no form is left out and logged.
  void ConvertClockDefaults(TTableInfo& info) const;
  /// Drops the defaults a MySQL column cannot hold exactly, which the server would refuse.
  void DropUnfitDefaults(TTableInfo& info) const;
  void ConvertLobIndexes(TTableInfo& info) const;
  bool IsLobType(const std::string& type) const;

  TDBObjectFactory& FSource;
  std::string FSourceDBType;
  std::string FDestDBType;
  std::unique_ptr<TDBFieldTypeMap> FTypeMap;
};
