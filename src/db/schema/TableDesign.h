#pragma once

#include "platform/rtl/StringList.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class TTableCreator;
class TTableInfo;

/// One row of a table design's column grid. Check-box cells hold "1" (checked) or "0".
struct TDesignColumn {
  std::string Name;
  std::string DataType;
  /// The default value; an empty cell gives no default.
  std::string Default;
  std::string NotNull = "0";
  std::string PrimaryKey = "0";
  std::string AutoIncrement = "0";
  /// The type the row was loaded with, which the "Auto Detect" field type mode gives back.
  std::string AutoType;
  /// The default the row was loaded with when that is an expression the server computes; while
  /// Default still holds it, the table gets it as that expression, a text typed instead as a value.
  std::string ExpressionDefault;
};

/// One row of a table design's index grid. Columns is comma text of column names.
struct TDesignIndex {
  std::string Name;
  std::string Columns;
  std::string IndexType;
};

/// Where a design fails: the table name, or a cell of one of the grids.
struct TDesignProblem {
  enum class TPlace { TableName, Columns, Indexes };
  std::string Message;
  TPlace Place = TPlace::TableName;
  /// The grid row from 0; -1 for the grid as a whole.
  int Row = -1;
  /// The grid column from 0 (see the k...Cell constants of TTableDesign).
  int Column = 0;
};

/// The contents of the create-table dialog without the window: the table name, the column and
/// index grids as rows of texts, loading them from a field list or a table description, saving
/// them to a description for the kind's table creator, the field type mode and the design checks.
/// The names in the cells are the names the table gets, quoted whole.
class TTableDesign {
public:
  static constexpr const char* kAutoDetect = "Auto Detect";
  static constexpr const char* kUnique = "UNIQUE";
  static constexpr const char* kNonUnique = "NON_UNIQUE";
  static constexpr int kNameCell = 0;
  static constexpr int kDataTypeCell = 1;
  static constexpr int kDefaultCell = 2;
  static constexpr int kNotNullCell = 3;
  static constexpr int kPrimaryKeyCell = 4;
  static constexpr int kAutoIncrementCell = 5;
  static constexpr int kIndexColumnsCell = 1;
  static constexpr int kIndexTypeCell = 2;

  /// creator (not owned) gives the naming rules, the default type and the large-object types.
  explicit TTableDesign(const TTableCreator& creator);

  std::string TableName;
  std::vector<TDesignColumn> Columns;
  std::vector<TDesignIndex> Indexes;

  /// The table name as the kind's creator cleans a new name.
  void SetTableName(const std::string& name);
  /// One row per name=type line (the default type where a line has none), names cleaned and made
  /// unique; no indexes.
  void LoadFields(const rtl::StringList& fieldList);
  /// Rows from a description: each column's type, default and flags taken by its position, a key
  /// column of a type the kind cannot index given one it can; index columns under the names their
  /// columns got. The schema is the caller's to show. Names are cleaned as for a new table unless
  /// namesAsListed: a view of an existing table shows them as the database lists them.
  void LoadFromTableInfo(const TTableInfo& info, bool namesAsListed = false);
  /// A description of the design in schema: names trimmed and taken as raw names, the "Not Null"
  /// cells deciding, defaults as they stand.
  std::unique_ptr<TTableInfo> SaveToTableInfo(const std::string& schema) const;
  /// "Auto Detect" gives every row back its loaded type (a row without one keeps its type); any
  /// other mode becomes every row's type.
  void ApplyFieldTypeMode(const std::string& mode);
  /// The first failing check, in the order the user fixes them; nothing when the design passes.
  std::optional<TDesignProblem> ValidateDesign() const;
  /// The trimmed table name, the name a table is created under.
  std::string CreatedTableName() const;

  /// name=fieldType lines for source field names: an empty name becomes "Field_" + its position
  /// from 0, a name already listed (letter case ignored) gets "_" + the first free number from 2.
  static rtl::StringList BuildFieldList(const rtl::StringList& sourceFieldNames, const std::string& fieldType);

private:
  /// The cleaned name, made unique among the rows before it (letter case ignored).
  std::string UniqueColumnName(const std::string& name) const;
  std::optional<TDesignProblem> ValidateColumn(int row) const;
  std::optional<TDesignProblem> ValidateIndex(int row) const;

  const TTableCreator& FCreator;
};
