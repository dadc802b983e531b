#pragma once

#include "convert/source/SourceOptions.h"
#include "convert/source/SourceQueryOptions.h"

#include <string>

class TDBObjectFactory;
class TDBReader;
class TDBTableStruct;
struct TDBSides;

/// The rows of an SQL query on the source side as source item ("Records").
class TQuerySourceOptions : public TSourceOptions {
public:
  /// Needs the source side's factories.
  explicit TQuerySourceOptions(const TDBSides& sides);

  /// The base keys, then "Sql".
  void SaveToFile(const std::string& fileName, const std::string& section) const override;
  void LoadFromFile(const std::string& fileName, const std::string& section) override;
  /// The same query apart from blanks at its ends, and the same selection.
  bool IsSame(const TDataConvertModel& other) const override;
  /// The base description, then the field types.
  std::string GetDescription() const override;
  /// Reads only a query that is one statement that only reads rows, and otherwise raises the
  /// refusal (see CheckReadOnlyQuery) with the query, without running it.
  void Refresh() override;
  /// Points the reader at the query as it runs (see GetRunSql); also for Refresh.
  void ConfigDataReader() override;
  /// Field names and types of the query as it runs, narrowed to the selected columns in
  /// selection order once the columns are known and some are chosen, as the reader delivers
  /// them; with none chosen yet (a new table made from the query) every result column counts.
  void FillTableStruct() override;
  /// Sql when it has at most 84 characters, else its first 80 characters and " ...".
  std::string GetCaption() const override;
  /// A query has no item name to read or select: these raise.
  std::string GetItemName() const override;
  void SetItemName(const std::string& name) override;

  std::string GetSql() const { return QueryOptions.Sql; }
  void SetSql(const std::string& sql) { QueryOptions.Sql = sql; }
  /// Sql trimmed, without one trailing ";".
  std::string GetRunSql() const;

  TDBReader& DBReader() const;
  TDBTableStruct& DBTableStruct() const;

  TSourceQueryOptions QueryOptions;

private:
  TDBObjectFactory& FSource;
};
