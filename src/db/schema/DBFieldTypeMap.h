#pragma once

#include "db/dialects/DBHelper.h"
#include "platform/rtl/StringList.h"

#include <memory>
#include <string>
#include <string_view>

namespace dac {
class Connection;
} // namespace dac

/// Turns the column type texts of a source kind into those of a destination kind through a
/// neutral vocabulary ("char", "nvarchar", "blob", "bigint", ...), then applies the
/// destination's length rules and its dialect's adjustments.
///
/// A SQLite source is read the way SQLite itself reads declared types: names the lists do not
/// hold take the type of their affinity, so no column falls to a type too small for what
/// SQLite lets it hold. Sizes are carried only when they are plain numbers, so a declared type
/// can never bring anything but a type into a statement.
class TDBFieldTypeMap {
public:
  TDBFieldTypeMap();
  ~TDBFieldTypeMap();
  TDBFieldTypeMap(const TDBFieldTypeMap&) = delete;
  TDBFieldTypeMap& operator=(const TDBFieldTypeMap&) = delete;

  /// Selects the kind and its list; a kind without a list leaves the previous selection.
  void SelectSourceDBType(std::string_view kind);
  /// Selects the kind, its list and dialect; a kind without a list leaves the previous selection.
  void SelectDestDBType(std::string_view kind);

  /// The selected kinds; "" before a selection.
  const std::string& GetSourceDBType() const { return FSourceDBType; }
  const std::string& GetDestDBType() const { return FDestDBType; }

  /// name=type lines with every type converted, in the order of list.
  rtl::StringList ConvertTypes(const rtl::StringList& list) const;
  /// One column type; "" while no source or destination is selected.
  std::string ConvertType(const std::string& sourceType) const;

  /// Whether a SQLite declared type names a type of its own: one the SQLite list holds or whose
  /// name says its affinity. No type, or a name that says nothing, gives none; what such a
  /// column holds decides its type.
  bool MapsSqliteType(const std::string& sourceType) const;
  /// The type trimmed and lower-cased, cut before its first "(" unless it holds "(max)".
  static std::string GetBaseType(std::string_view type);
  /// The size limits of the destination kind applied to a type.
  std::string ApplyLengthRules(const std::string& type) const;
  /// Same-kind copies: the few types that the kind cannot create as it reports them.
  void FixSameDBTypes(rtl::StringList& list) const;
  /// The connection of the target side, whose server version the SQL Server rules read; the
  /// caller keeps it alive while the map converts. Null (the default) means no target side.
  void SetTargetConnection(const dac::Connection* connection) { FTargetConnection = connection; }
  /// The major version of the target side's SQL Server; 12 while there is no target side.
  int GetSqlServerMajorVersion() const;
  /// The number before the first "." of the text after "Microsoft SQL Server"; raises
  /// EConvertError when that is no integer.
  static int SqlServerMajorVersion(std::string_view serverVersionFull);

private:
  /// The neutral name of a source type, possibly replacing its size.
  std::string NeutralName(const std::string& sourceType, const std::string& base, std::string& size) const;
  std::string SqliteNeutralName(const std::string& sourceType, const std::string& base, std::string& size) const;
  std::string DestType(const std::string& neutral) const;
  /// types of SQL Server 2000 and older for the (MAX) types they lack.
  static std::string OldSqlServerType(const std::string& type);

  rtl::StringList FSourceLists[8];
  rtl::StringList FDestLists[8];
  const rtl::StringList* FSourceList = nullptr;
  const rtl::StringList* FDestList = nullptr;
  std::string FSourceDBType;
  std::string FDestDBType;
  std::unique_ptr<TDBHelper> FDestDBHelper;
  const dac::Connection* FTargetConnection = nullptr;
};
