#pragma once

#include "platform/rtl/StringList.h"

#include <string>
#include <string_view>
#include <vector>

class TDBDictionary;
class TSourceOptions;
class TTableDestOptions;

/// One row of the target page's column map: a source column and the table field it goes to.
struct TColumnMapRow {
  bool Include = false;
  std::string SourceColumn;
  std::string TableField;
  std::string DateFormat;
  std::string NullIf;

  bool operator==(const TColumnMapRow&) const = default;
};

/// A source column name as a field-name key: ".", ":", "\" and "/" become "_", and round, square
/// and curly brackets are dropped.
std::string NormalizeColumnName(std::string_view name);
/// Position of name in names (letter case ignored), else of name with every blank made "_"; -1
/// when neither is there.
int IndexOfNameOrUnderscored(const rtl::StringList& names, std::string_view name);
/// The update-key choices: the unique-key fields first, then every other table field in table
/// order, each once.
rtl::StringList UpdateKeyChoices(const rtl::StringList& uniqueFields, const rtl::StringList& tableFields);

/// What the "Set Target" page decides, kept apart from its controls: the table it applied with
/// its fields, the automatic column match, the table preselected for a source, the update-key
/// choices, and the column map stored into the options. It also remembers the source its last
/// stored map was made for, so a later visit can tell whether that map still fits.
class TSetTableLogic {
public:
  /// dictionary is the target side's (not owned).
  explicit TSetTableLogic(TDBDictionary& dictionary) : FDictionary(dictionary) {}

  /// The session's current models (not owned); set before anything else is asked.
  TSourceOptions* SourceOptions = nullptr;
  TTableDestOptions* DestOptions = nullptr;

  /// The schema and table last applied, the applied table's fields and its update-key choices.
  std::string SchemaText;
  std::string TableText;
  rtl::StringList TableFieldNames;
  rtl::StringList LowerTableFieldNames;
  rtl::StringList UpdateKeyItems;

  /// Points the destination at schema and table and reads the table's fields and keys. When the
  /// table cannot be read the error is raised after no table is left applied: TableText, the
  /// destination's table and the lists are empty.
  void ApplyTable(const std::string& schema, const std::string& table);
  /// Every source column matched to a table field through NormalizeColumnName (letter case
  /// ignored, then blanks as "_"), with the date format the destination suggests for it; one
  /// row per source column in order, a column without a field not included. NULLIF stays empty.
  std::vector<TColumnMapRow> AutoMapColumns() const;
  /// The entry of tables that the source item's name preselects (letter case ignored, then
  /// blanks as "_"), or -1.
  int PreselectedTable(const rtl::StringList& tables) const;
  /// Stores the included rows into the options, in order, and remembers the source they were
  /// made for.
  void SaveColumnMap(const std::vector<TColumnMapRow>& rows);
  /// A map was stored before, for the same source item with the same column names (in any order).
  bool SourceUnchanged() const;

private:
  TDBDictionary& FDictionary;
  bool FSaved = false;
  std::string FSavedItemName;
  rtl::StringList FSavedColumnNames;
};
