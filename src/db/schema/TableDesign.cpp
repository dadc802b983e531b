/*
 * Holds the create-table dialog's grids as plain text rows and moves them between a name=type
 * field list, a TTableInfo description and back, leaving every naming rule, the default type, key
 * types and large-object types to the creator given at construction. Each loader clears both grids
 * and rebuilds them row by row. SaveToTableInfo writes each column's settings as name=value lines
 * under its trimmed name. ValidateDesign checks the table name, then each column row, then each
 * index row, and stops at the first problem so the caller can point at one cell.
 */
#include "db/schema/TableDesign.h"

#include "base/DataStructUtil.h"
#include "base/text/ListText.h"
#include "db/schema/TableCreator.h"
#include "db/schema/TableInfo.h"
#include "platform/rtl/Convert.h"

namespace {

// Passed to MakeUniqueName, together with the creator's maximum field name length, whenever a
// cleaned column name is already taken.
constexpr int kUniqueSuffixLength = 4;
constexpr char kListSeparator = ',';
// Check-box cell texts; flags read from a description are turned into these, so the grid holds
// only "1" or "0" in its check-box cells.
constexpr const char* kChecked = "1";
constexpr const char* kUnchecked = "0";

std::string CheckText(bool checked) { return checked ? kChecked : kUnchecked; }

// The user sees rows counted from 1, so row 0 is shown as "1".
std::string RowText(int row) { return rtl::IntToStr(row + 1); }

// For example, ("column", "id", 0, 2) gives: Duplicate column name "id" at row 1 and row 3.
std::string DuplicateMessage(const std::string& what, const std::string& name, int earlier, int row) {
  return "Duplicate " + what + " name \"" + name + "\" at row " + RowText(earlier) + " and row " + RowText(row);
}

/// The comma text of columns, each trimmed.
std::string TrimmedColumnList(const std::string& columns) {
  // For example, "a, b ,c" becomes "a,b,c", so spaces typed around the commas are not saved.
  rtl::StringList trimmed;
  for (const auto& column : SplitListText(columns, kListSeparator)) trimmed.Add(rtl::Trim(column));
  return JoinListText(trimmed, kListSeparator);
}

} // namespace

TTableDesign::TTableDesign(const TTableCreator& creator) : FCreator(creator) {}

void TTableDesign::SetTableName(const std::string& name) { TableName = FCreator.CleanTableName(name); }

std::string TTableDesign::CreatedTableName() const { return rtl::Trim(TableName); }

// Checks against the rows already in Columns, so the loaders push each row before naming the next;
// otherwise two equal names would both pass.
std::string TTableDesign::UniqueColumnName(const std::string& name) const {
  std::string result = FCreator.CleanFieldName(name);
  const auto taken = [this](const std::string& candidate) {
    for (const auto& column : Columns)
      if (rtl::SameText(column.Name, candidate)) return true;
    return false;
  };
  while (taken(result)) result = MakeUniqueName(result, FCreator.GetMaxFieldNameLength(), kUniqueSuffixLength);
  return result;
}

void TTableDesign::LoadFields(const rtl::StringList& fieldList) {
  Columns.clear();
  Indexes.clear();
  for (const auto& line : fieldList) {
    TDesignColumn column;
    column.Name = UniqueColumnName(NameOfLine(line));
    column.DataType = ValueOfLine(line);
    // A line with no type gets the creator's default type.
    if (column.DataType.empty()) column.DataType = FCreator.DefaultFieldType();
    // Records the loaded type so that ApplyFieldTypeMode("Auto Detect") can restore it.
    column.AutoType = column.DataType;
    Columns.push_back(std::move(column));
  }
}

void TTableDesign::LoadFromTableInfo(const TTableInfo& info, bool namesAsListed) {
  if (namesAsListed)
    TableName = info.TableName;
  else
    SetTableName(info.TableName);
  Columns.clear();
  Indexes.clear();
  // Counted before any row is built, because GetKeyFieldType needs the key's size for every key
  // column; with two key columns, each of them is passed 2.
  int keyColumns = 0;
  for (int i = 0; i < info.ColumnNames.Count(); ++i)
    keyColumns += rtl::StrToBoolDef(ColumnSetting(info, info.PrimaryKeys, i), false) ? 1 : 0;
  // A missing or unreadable setting counts as unchecked and gives "0".
  const auto flag = [&info](const rtl::StringList& list, int i) {
    return CheckText(rtl::StrToBoolDef(ColumnSetting(info, list, i), false));
  };
  for (int i = 0; i < info.ColumnNames.Count(); ++i) {
    TDesignColumn column;
    column.Name = namesAsListed ? info.ColumnNames[i] : UniqueColumnName(info.ColumnNames[i]);
    column.DataType = ColumnSetting(info, info.ColumnTypes, i);
    if (column.DataType.empty()) column.DataType = FCreator.DefaultFieldType();
    column.Default = ColumnSetting(info, info.Defaults, i);
    // Kept only when the description flags the default as an expression; SaveToTableInfo compares
    // Default with it to tell whether the user changed it.
    if (rtl::StrToBoolDef(ColumnSetting(info, info.ExpressionDefaults, i), false)) column.ExpressionDefault = column.Default;
    column.NotNull = flag(info.NotNulls, i);
    column.PrimaryKey = flag(info.PrimaryKeys, i);
    column.AutoIncrement = flag(info.AutoIncrements, i);
    if (column.PrimaryKey == kChecked) column.DataType = FCreator.GetKeyFieldType(column.DataType, keyColumns);
    column.AutoType = column.DataType;
    Columns.push_back(std::move(column));
  }
  for (int i = 0; i < info.IndexColumns.Count(); ++i) {
    rtl::StringList columns;
    // A column found in the description takes the name its row got, which may have been cleaned or
    // numbered; an unknown one keeps the creator's FormatName of the listed name.
    for (const auto& name : IndexColumnList(info, i)) {
      const int at = ColumnPosition(info, name);
      columns.Add(at >= 0 ? Columns[static_cast<std::size_t>(at)].Name : FCreator.FormatName(name));
    }
    const std::string name = NameOfLine(info.IndexColumns[i]);
    // The kind is looked up by the index's name in IndexKinds.
    Indexes.push_back({name, JoinListText(columns, kListSeparator), ValueOfName(info.IndexKinds, name)});
  }
}

std::unique_ptr<TTableInfo> TTableDesign::SaveToTableInfo(const std::string& schema) const {
  auto info = std::make_unique<TTableInfo>();
  info->Schema = schema;
  info->TableName = CreatedTableName();
  // Marks the names and the Not Null cells to be taken as written, since the cells already hold
  // the final names.
  info->RawNames = true;
  info->NotNullsAsGiven = true;
  for (const auto& column : Columns) {
    const std::string name = rtl::Trim(column.Name);
    info->ColumnNames.Add(name);
    info->ColumnTypes.Add(NameValueLine(name, rtl::Trim(column.DataType)));
    // The check-box texts "1" or "0" go into the description unchanged.
    info->NotNulls.Add(NameValueLine(name, column.NotNull));
    info->PrimaryKeys.Add(NameValueLine(name, column.PrimaryKey));
    info->AutoIncrements.Add(NameValueLine(name, column.AutoIncrement));
    if (!column.Default.empty()) info->Defaults.Add(NameValueLine(name, column.Default));
    // Marked as an expression only while Default still equals the loaded expression; an edited
    // default is saved as a plain value.
    if (!column.Default.empty() && column.Default == column.ExpressionDefault)
      info->ExpressionDefaults.Add(NameValueLine(name, "-1"));
  }
  for (const auto& index : Indexes) {
    const std::string name = rtl::Trim(index.Name);
    info->IndexColumns.Add(NameValueLine(name, TrimmedColumnList(index.Columns)));
    // Only a trimmed "UNIQUE" spelled exactly so counts as unique; "unique" or an empty cell is
    // saved as NON_UNIQUE.
    info->IndexKinds.Add(NameValueLine(name, rtl::Trim(index.IndexType) == kUnique ? kUnique : kNonUnique));
  }
  return info;
}

void TTableDesign::ApplyFieldTypeMode(const std::string& mode) {
  for (auto& column : Columns) {
    // Any mode other than "Auto Detect" is taken as a type name and written into every row.
    if (mode != kAutoDetect)
      column.DataType = mode;
    else if (!column.AutoType.empty())
      column.DataType = column.AutoType;
  }
}

std::optional<TDesignProblem> TTableDesign::ValidateDesign() const {
  using TPlace = TDesignProblem::TPlace;
  const std::string tableName = CreatedTableName();
  if (tableName.empty()) return TDesignProblem{"Please input Table Name", TPlace::TableName};
  if (auto message = FCreator.CheckTableName(tableName); !message.empty())
    return TDesignProblem{message, TPlace::TableName};
  if (Columns.empty()) return TDesignProblem{"No Field, Please add", TPlace::Columns};
  // Columns are checked before indexes, and rows in grid order, so the problem reported is the one
  // nearest the top.
  for (int row = 0; row < static_cast<int>(Columns.size()); ++row)
    if (auto problem = ValidateColumn(row)) return problem;
  for (int row = 0; row < static_cast<int>(Indexes.size()); ++row)
    if (auto problem = ValidateIndex(row)) return problem;
  return std::nullopt;
}

std::optional<TDesignProblem> TTableDesign::ValidateColumn(int row) const {
  const auto problem = [row](std::string message, int cell) {
    return TDesignProblem{std::move(message), TDesignProblem::TPlace::Columns, row, cell};
  };
  const TDesignColumn& column = Columns[static_cast<std::size_t>(row)];
  const std::string name = rtl::Trim(column.Name);
  const std::string type = rtl::Trim(column.DataType);
  if (name.empty()) return problem("Please input Field Name, Row: " + RowText(row), kNameCell);
  if (auto message = FCreator.CheckFieldName(name); !message.empty())
    return problem(message + " Row: " + RowText(row), kNameCell);
  if (type.empty()) return problem("Please select Data Type, Row: " + RowText(row), kDataTypeCell);
  // A key column may not use one of the creator's large-object types.
  if (FCreator.LobTypes().IndexOf(type) >= 0 && column.PrimaryKey == kChecked)
    return problem("can not set primary key to data type " + type, kPrimaryKeyCell);
  // Compares trimmed names exactly, letter case included, and reports the first earlier row that
  // matches.
  for (int earlier = 0; earlier < row; ++earlier) {
    if (rtl::Trim(Columns[static_cast<std::size_t>(earlier)].Name) == name)
      return problem(DuplicateMessage("column", name, earlier, row), kNameCell);
  }
  return std::nullopt;
}

std::optional<TDesignProblem> TTableDesign::ValidateIndex(int row) const {
  const auto problem = [row](std::string message, int cell) {
    return TDesignProblem{std::move(message), TDesignProblem::TPlace::Indexes, row, cell};
  };
  const TDesignIndex& index = Indexes[static_cast<std::size_t>(row)];
  const std::string name = rtl::Trim(index.Name);
  if (name.empty()) return problem("Please input Index Name, Row: " + RowText(row), kNameCell);
  if (auto message = FCreator.CheckIndexName(name); !message.empty())
    return problem(message + " Row: " + RowText(row), kNameCell);
  if (rtl::Trim(index.Columns).empty()) return problem("Please input Columns, Row: " + RowText(row), kIndexColumnsCell);
  // As for columns: trimmed names are compared exactly, and the first earlier row that matches is
  // reported.
  for (int earlier = 0; earlier < row; ++earlier) {
    if (rtl::Trim(Indexes[static_cast<std::size_t>(earlier)].Name) == name)
      return problem(DuplicateMessage("index", name, earlier, row), kNameCell);
  }
  return std::nullopt;
}

// For example, the names "a", "A" and "" become "a", "A_2" and "Field_2"; the empty name takes its
// position, 2, not a count of the empty names before it.
rtl::StringList TTableDesign::BuildFieldList(const rtl::StringList& sourceFieldNames, const std::string& fieldType) {
  rtl::StringList fieldList;
  const auto listed = [&fieldList](const std::string& name) { return IndexOfLineName(fieldList, name) >= 0; };
  for (int i = 0; i < sourceFieldNames.Count(); ++i) {
    std::string name = sourceFieldNames[i].empty() ? "Field_" + rtl::IntToStr(i) : sourceFieldNames[i];
    if (listed(name)) {
      int n = 2;
      while (listed(name + "_" + rtl::IntToStr(n))) ++n;
      name += "_" + rtl::IntToStr(n);
    }
    fieldList.Add(NameValueLine(name, fieldType));
  }
  return fieldList;
}
