#pragma once

#include "convert/options/DataConvertModel.h"

#include "formats/SampleRows.h"
#include "platform/rtl/StringList.h"
#include "rows/PartColumnDataReaderAdapter.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TDataReader;
class TTableStruct;

/// One source item of a task: what is read, which of its columns are transferred and in which
/// order. It owns the item's row reader and column structure. The column selection is kept as
/// two lists in step: Columns (0-based indexes into ColumnNames, as decimal texts; -1 for a name
/// the item lacks) and SelectedColumnNames; the names are what a stored selection means, the
/// indexes are rebuilt from them.
class TSourceOptions : public TDataConvertModel {
public:
  ~TSourceOptions() override;

  /// "SetType1To1"; a source set of several items makes it "SetTypeNTo1" or "SetTypeNToN".
  std::string SetType;
  /// The current item's name ("Records" for a query).
  std::string ItemName;
  std::string ReferenceName;
  /// The user mapped the columns; otherwise an N-to-N item starts each table without a selection.
  bool MapColumns = false;
  rtl::StringList Columns;
  rtl::StringList SelectedColumnNames;
  /// Every column the reader delivers, in reader order; filled by Refresh.
  rtl::StringList ColumnNames;
  /// Up to 10 rows from Refresh, one value per entry of ColumnNames.
  TSampleRows Samples;
  /// Beside Samples, per row and column: whether the value is NULL (its text is empty there).
  std::vector<std::vector<bool>> SampleNulls;

  /// Writes "Columns" (each index + 1), "SelectedColumnNames" (each list whole, joined by "|")
  /// and "MapColumns".
  void SaveToFile(const std::string& fileName, const std::string& section) const override;
  /// Reads the three keys; an empty or missing list leaves its list as it is. An entry of
  /// "Columns" that is no 32-bit integer raises rtl::EConvertError naming key, section and file.
  void LoadFromFile(const std::string& fileName, const std::string& section) override;
  /// Same selection lists and same MapColumns.
  bool IsSame(const TDataConvertModel& other) const override;
  /// Re-reads the column names and up to 10 sample rows through the refresh reader.
  void Refresh() override;
  /// Set by an item map that has just refreshed the options for the item it configured, from the
  /// state of the source the item reads: the item's PrepareConvert, which follows at once, reads
  /// the column names and samples no second time.
  bool RefreshedForItem = false;
  /// The model description, CR LF, "Source:" and the caption.
  std::string GetDescription() const override;

  /// The reader the engine reads from after PrepareConvert: the item's reader when it delivers
  /// exactly the selected columns in order, else a column-subset wrapper of it.
  virtual TDataReader& GetDataReader();
  /// Points the reader at the item with the selected columns.
  virtual void ConfigDataReader() = 0;
  /// Points the reader at the item for Refresh; the base: ConfigDataReader.
  virtual void ConfigRefreshReader();
  /// The base: the structure's field names become the selected names.
  virtual void FillTableStruct();
  /// The names of ColumnNames at the selected indexes, in order; -1 gives an empty name.
  virtual rtl::StringList GetSelectedColumnNames() const;
  /// Empties Columns when an entry is no index into ColumnNames and not -1.
  virtual void RemoveInvalidColumns();
  virtual bool MatchColumnsByName() const;
  virtual void BeforePrepareConvert();
  /// Position of name in ColumnNames, letter case ignored; -1 when absent.
  virtual int IndexOfColumn(std::string_view name) const;
  /// The structure that destination-table creation reads; the base: FillTableStruct.
  virtual void PrepareTableStruct();
  /// Display and log text of the item.
  virtual std::string GetCaption() const = 0;
  virtual std::string GetItemName() const = 0;
  /// Selects the item by name.
  virtual void SetItemName(const std::string& name) = 0;

  /// Prepares the item for a run: refreshes it, settles the selection (every column when none
  /// is stored), fills the structure and configures the reader. A stored selection naming a
  /// column the item no longer has raises, naming that column.
  void PrepareConvert();
  void SelectAllColumns();
  void ClearSelectedColumns();
  void ClearSelectionUnlessMapColumns();
  void AddSelectedColumn(int index, const std::string& name);
  bool IsColumnSelected(int index) const;
  /// Position of index among Columns, -1 when not selected.
  int IndexOfSelectedColumn(int index) const;
  int SelectedColumnCount() const { return Columns.Count(); }
  int OriginColumnCount() const { return ColumnNames.Count(); }
  /// The selection is every column in reader order.
  bool IsAllColumnsInOrder() const;
  /// Columns recomputed from SelectedColumnNames, when there are names.
  void RebuildColumns();
  /// Both lists rebuilt, in step, from the selected names.
  void RebuildColumnsFromNames();
  /// Keeps a user's selection by name when the next item's columns differ from previousNames;
  /// a selection of every column follows the new item's columns.
  void ReconcileSelectedColumns(const rtl::StringList& previousNames);
  /// Empties ColumnNames, Samples and the structure.
  void ClearColumnInfo();
  /// The structure's name=type lines.
  rtl::StringList GetFieldTypes() const;

  TTableStruct& TableStruct() const { return *FTableStruct; }
  TDataReader& DataReader() const { return *FDataReader; }

protected:
  TSourceOptions(std::unique_ptr<TTableStruct> tableStruct, std::unique_ptr<TDataReader> dataReader);

private:
  /// The names of ColumnNames at the selected indexes; an index out of range gives an empty name.
  rtl::StringList NamesAtColumns() const;
  /// The selection holds names to go by (a lone empty name, as older files leave, holds none).
  bool HasSelectedNames() const;
  /// Raises for the first selected name that ColumnNames lacks.
  void CheckSelectedNamesExist() const;
  /// Samples the first rows of the open reader.
  void ReadSamples(TDataReader& reader, int columns);

  std::unique_ptr<TTableStruct> FTableStruct;
  std::unique_ptr<TDataReader> FDataReader;
  TPartColumnDataReaderAdapter FColumnAdapter;
};
