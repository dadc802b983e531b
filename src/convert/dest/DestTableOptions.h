#pragma once

#include "convert/dest/SaveTo.h"
#include "convert/options/DataConvertModel.h"
#include "formats/LoadType.h"

#include <optional>
#include <string>

/// The target table of a destination, how rows are loaded into it, and whether they go into an
/// SQL script file instead.
class TDestTableOptions : public TDataConvertModel {
public:
  /// A copy of the schema options' schema; not stored by this model.
  std::string Schema;
  std::string DestTable;
  TLoadType LoadType = TLoadType::Replace;
  /// Key field or fields of "Update" and "Upsert".
  std::string UpdateKey;
  /// Nothing while none is chosen, which writes into the table.
  std::optional<TSaveTo> SaveTo;
  std::string SaveToSqlFile;
  /// Encoding name of the script file.
  std::string SqlToSqlEncoding;

  /// Writes "DestTable", "LoadType" as its code (0 Append, 1 Replace, 2 Update, 3 Upsert; none for
  /// Struct Only), "UpdateKey" for Update and Upsert only, "SaveTo" (empty while none is chosen),
  /// "SaveToSqlFile" and "SqlToSqlEncoding".
  void SaveToFile(const std::string& fileName, const std::string& section) const override;
  /// Reads the same keys: "Table" when "DestTable" is empty; a "LoadType" code out of range
  /// leaves the load type as it is, a missing or non-numeric one is Append; a missing "SaveTo" is
  /// Database Table, an empty one none; an older "SaveToSql" = 1 means SQL File.
  void LoadFromFile(const std::string& fileName, const std::string& section) override;
  /// Every stored setting equal, letter case counting; Schema is not compared.
  bool IsSame(const TDataConvertModel& other) const override;
};
