#pragma once

#include "convert/options/DataConvertModel.h"

#include <string>

/// The target table of a destination, how rows are loaded into it, and whether they go into an
/// SQL script file instead.
class TDestTableOptions : public TDataConvertModel {
public:
  /// A copy of the schema options' schema; not stored by this model.
  std::string Schema;
  std::string DestTable;
  /// "Append", "Replace", "Update", "Upsert" or "Struct Only". Saving turns an empty one into
  /// "Replace", in the object too.
  mutable std::string LoadType;
  /// Key field or fields of "Update" and "Upsert".
  std::string UpdateKey;
  /// "Database Table" or "SQL File".
  std::string SaveTo;
  std::string SaveToSqlFile;
  /// Encoding name of the script file.
  std::string SqlToSqlEncoding;

  /// Writes "DestTable", "LoadType" as its code (0 Append, 1 Replace, 2 Update, 3 Upsert; none for
  /// other load types), "UpdateKey" for "Update" and "Upsert" only, "SaveTo", "SaveToSqlFile"
  /// and "SqlToSqlEncoding".
  void SaveToFile(const std::string& fileName, const std::string& section) const override;
  /// Reads the same keys: "Table" when "DestTable" is empty; a "LoadType" code out of range
  /// leaves the load type as it is, a missing or non-numeric one is "Append"; an older
  /// "SaveToSql" = 1 means "SQL File".
  void LoadFromFile(const std::string& fileName, const std::string& section) override;
  /// Every stored setting equal, letter case counting; Schema is not compared.
  bool IsSame(const TDataConvertModel& other) const override;
};
