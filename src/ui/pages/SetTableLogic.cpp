/*
 * Keeps the target page's decisions apart from its widgets. ApplyTable fills the field and key
 * lists from the destination and the dictionary, AutoMapColumns and PreselectedTable match source
 * names against those lists, and SaveColumnMap writes the chosen rows back into both options
 * objects. SourceOptions and DestOptions must be set first, since every member reads through them.
 */
#include "ui/pages/SetTableLogic.h"

#include "convert/dest/TableDestOptions.h"
#include "convert/source/SourceOptions.h"
#include "db/schema/DBDictionary.h"
#include "platform/rtl/Convert.h"

#include <algorithm>

// Example: "Order.Date (UTC)" becomes "Order_Date UTC"; the blank stays, so
// IndexOfNameOrUnderscored can still try "Order_Date_UTC".
std::string NormalizeColumnName(std::string_view name) {
  std::string key;
  key.reserve(name.size());
  for (const char c : name) {
    if (c == '.' || c == ':' || c == '\\' || c == '/') {
      key += '_';
    } else if (std::string_view("()[]{}").find(c) == std::string_view::npos) {
      key += c;
    }
  }
  return key;
}

int IndexOfNameOrUnderscored(const rtl::StringList& names, std::string_view name) {
  const int at = names.IndexOf(name);
  // The name as given wins over its underscored form, so a list holding both "a b" and "a_b"
  // yields the position of "a b".
  if (at >= 0) return at;
  std::string underscored(name);
  std::replace(underscored.begin(), underscored.end(), ' ', '_');
  return names.IndexOf(underscored);
}

rtl::StringList UpdateKeyChoices(const rtl::StringList& uniqueFields, const rtl::StringList& tableFields) {
  rtl::StringList choices;
  // Unique-key fields are scanned first so they lead the list; e.g. unique {id} and table fields
  // {name, id, code} give id, name, code.
  for (const rtl::StringList* fields : {&uniqueFields, &tableFields}) {
    for (const std::string& field : *fields) {
      if (choices.IndexOf(field) < 0) choices.Add(field);
    }
  }
  return choices;
}

void TSetTableLogic::ApplyTable(const std::string& schema, const std::string& table) {
  SchemaText = schema;
  TableText = table;
  DestOptions->SetSchema(schema);
  DestOptions->SetTableName(table);
  TableFieldNames.Clear();
  LowerTableFieldNames.Clear();
  UpdateKeyItems.Clear();
  // An empty table name only refreshes the destination and leaves the lists empty, without asking
  // the dictionary.
  if (table.empty()) {
    DestOptions->Refresh();
    return;
  }
  try {
    DestOptions->Refresh();
    TableFieldNames = DestOptions->GetDestFieldNames();
    UpdateKeyItems = UpdateKeyChoices(FDictionary.GetUniqueIndexFields(schema, table), TableFieldNames);
  } catch (...) {
    TableText.clear();
    TableFieldNames.Clear();
    UpdateKeyItems.Clear();
    DestOptions->SetTableName("");
    DestOptions->Refresh();
    throw;
  }
  // Built only after success and in the same order, so a position found in the lowered list picks
  // the field name with its own letter case.
  for (const std::string& name : TableFieldNames) LowerTableFieldNames.Add(rtl::LowerCase(name));
}

std::vector<TColumnMapRow> TSetTableLogic::AutoMapColumns() const {
  std::vector<TColumnMapRow> rows;
  const rtl::StringList& columns = SourceOptions->ColumnNames;
  TDateFormatMatcher* matcher = DestOptions->GetDateFormatMatcher();
  for (int i = 0; i < columns.Count(); ++i) {
    TColumnMapRow row;
    row.SourceColumn = columns[i];
    const int k = IndexOfNameOrUnderscored(LowerTableFieldNames, rtl::LowerCase(NormalizeColumnName(columns[i])));
    if (k >= 0) {
      row.Include = true;
      row.TableField = TableFieldNames[k];
      if (matcher) row.DateFormat = matcher->GetColumnDateFormat(row.TableField, i, SourceOptions->Samples);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

int TSetTableLogic::PreselectedTable(const rtl::StringList& tables) const {
  return IndexOfNameOrUnderscored(tables, SourceOptions->ItemName);
}

void TSetTableLogic::SaveColumnMap(const std::vector<TColumnMapRow>& rows) {
  SourceOptions->MapColumns = true;
  SourceOptions->ClearSelectedColumns();
  DestOptions->ClearDestItems();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i].Include) continue;
    // The row's position is passed as the source column index, so rows must be in source column
    // order, as AutoMapColumns makes them; selected columns and destination items are added in
    // step and pair by order.
    SourceOptions->AddSelectedColumn(static_cast<int>(i), rows[i].SourceColumn);
    TDestItemInfo item;
    item.Name = rows[i].TableField;
    item.DateFormat = rows[i].DateFormat;
    item.NullIf = rows[i].NullIf;
    DestOptions->AddDestItem(item);
  }
  FSaved = true;
  FSavedItemName = SourceOptions->ItemName;
  FSavedColumnNames = SourceOptions->ColumnNames;
}

namespace {

std::vector<std::string> SortedLower(const rtl::StringList& names) {
  std::vector<std::string> sorted;
  for (const std::string& name : names) sorted.push_back(rtl::LowerCase(name));
  std::sort(sorted.begin(), sorted.end());
  return sorted;
}

} // namespace

// Example: a map saved for columns "ID", "Name" still fits a source listing "name", "id", but not
// one with a column added or renamed, nor a different item name.
bool TSetTableLogic::SourceUnchanged() const {
  return FSaved && SourceOptions->ItemName == FSavedItemName &&
         SortedLower(SourceOptions->ColumnNames) == SortedLower(FSavedColumnNames);
}
