#pragma once

#include "convert/maps/FieldsMapStringTranslator.h"
#include "convert/maps/ItemMapDestColumnOptions.h"

#include "platform/rtl/StringList.h"

#include <memory>
#include <string>

class TCreateDestTableCommand;
class TDBObjectFactory;
class TTableCreationAhead;
class TSchemaContainOptions;
class TTableCreateHelper;
class TTableCreator;
struct TDBSides;

/// The destination side of an N-to-N map of tables: stores the pairs ("TableMaps") and one
/// fields map per source table ("FieldsMaps"), creates a pair's missing destination table when
/// its item comes up, and that table's indexes only after its rows are in.
class TTableItemMapDestColumnOptions : public TItemMapDestColumnOptions {
public:
  /// Needs the target side's factory: tables are created and names cleaned for its kind; a new
  /// table's source table is read through the source side's.
  explicit TTableItemMapDestColumnOptions(const TDBSides& sides);
  /// Index statements still kept back (the item of their table failed) are logged as not created.
  ~TTableItemMapDestColumnOptions() override;

  /// Writes "TableMaps" from the pairs, then "FieldsMaps" as comma text (not wrapped in quotes).
  void SaveToFile(const std::string& fileName, const std::string& section) const override;
  /// A non-empty "TableMaps" replaces the pairs, unselected ones included; an empty or missing
  /// one keeps them. "FieldsMaps" is read raw and split at commas outside double quotes. A
  /// malformed pair or fields map raises rtl::EConvertError naming the key, and the pair's number
  /// or the map's table; then nothing has changed.
  void LoadFromFile(const std::string& fileName, const std::string& section) override;
  /// The same fields-map lines in the same order, letter case counting.
  bool IsSame(const TDataConvertModel& other) const override;

  /// The map stored under the source table's name, letter case ignored; empty when none is.
  std::string GetFieldsMap(const std::string& sourceName) const override;
  /// Stores the map under the source table's name; an empty map removes the line.
  void SetFieldsMap(const std::string& sourceName, const std::string& fieldsMap) override;
  /// A table created for this item maps every source column onto every field, and the map is
  /// stored; otherwise the stored map (none: nothing selected) configures the current options.
  void ConfigFieldsMap(const std::string& sourceName) override;
  /// Creates the table in the destination schema when the schema does not hold it: from the
  /// source table's description (its indexes kept back for AfterConvertOne) or, for other
  /// sources, from their field types. The name the table has.
  std::string EnsureDestItem(int item, const std::string& destName) override;
  /// Creates the kept-back indexes of the table the last EnsureDestItem created.
  void AfterConvertOne(int index) override;
  /// As many as the tables that may be on their way at once now.
  int ItemsAhead() const override;
  /// Describes a later item's table, from a source table small enough to be described ahead,
  /// into a MySQL target, while the current item's table may still be on its way.
  void PrepareNextDestItem(int item, const std::string& sourceName, const std::string& destName) override;
  /// Sends the creation of the table described over a connection beside the target's own, so
  /// that the server makes it while it takes the current item's rows. EnsureDestItem of that
  /// item takes it.
  void SendNextDestItem(int item, const std::string& destName) override;
  /// A table made ahead that no item took is dropped again; the second connection closes.
  void EndItems() override;
  /// The tables of the schema chosen on the destination set.
  void GetDestItemNames(rtl::StringList& names) const override;
  /// The destination kind's cleaning of a new table's name.
  std::string NormalizeItemName(const std::string& name) const override;
  std::string GetDestItemName(int index) const override;

  /// NameValueLine lines source table=fields-map string.
  rtl::StringList FieldsMaps;
  /// The last EnsureDestItem created the table.
  bool IsNewTable = false;

private:
  /// Creates the destination table of the current source item; returns the created table's name.
  std::string CreateDestTable(const std::string& destName);
  /// The destination table of the current source item made ahead when it was, else now.
  std::string MakeDestTable(int item, const std::string& destName);
  TSchemaContainOptions& Container() const;
  /// Logs the index statements of a table whose item never reached AfterConvertOne, and drops them.
  void ReportIndexesNotCreated();

  TDBObjectFactory* FDBObjectFactory;
  TDBObjectFactory* FSourceDBObjectFactory;
  std::unique_ptr<TTableCreateHelper> FTableCreateHelper;
  std::unique_ptr<TCreateDestTableCommand> FCreateDestTableCommand;
  TFieldsMapStringTranslator FFieldsMapStringTranslator;
  std::unique_ptr<TTableCreator> FTableCreator;
  std::unique_ptr<TTableCreationAhead> FAhead;
  /// The table the kept-back index statements belong to.
  std::string FCreatedTable;
};
