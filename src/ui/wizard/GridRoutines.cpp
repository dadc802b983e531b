/*
 * Helpers that fill and check the wizard pages' grid models. They cover a read-only preview of a
 * data reader's first rows, column widths fitted up to kMaxFitWidth, bulk setting of a check
 * column, and the column map that pairs source columns with destination fields. ValidateColumnMap
 * reports only the first problem it meets, as a message and a row.
 */
#include "ui/wizard/GridRoutines.h"

#include "convert/dest/DestOptions.h"
#include "convert/source/SourceOptions.h"
#include "platform/rtl/Encoding.h"
#include "rows/DataReader.h"
#include "ui/wizard/WizardGridModel.h"

#include <algorithm>

namespace {

void SetAllRows(TWizardGridModel& grid, int column, const char* text) {
  for (int row = 0; row < grid.RowCount(); ++row) grid.SetCell(column, row, text);
}

// Any text but "0" counts as included, an empty cell too.
bool IsIncluded(const TWizardGridModel& grid, int includeColumn, int row) {
  return grid.Cell(includeColumn, row) != "0";
}

std::string RowNumber(int row) { return std::to_string(row + 1); }

} // namespace

void FillPreviewGrid(TWizardGridModel& grid, TDataReader& reader, int maxRows) {
  const int columns = reader.GetColumnCount();
  // Rows are dropped before the columns change, so SetColumns has no old rows to reset, and the
  // grid then grows again row by row below.
  grid.SetRowCount(0);
  TGridColumn column;
  column.Kind = TGridColumnKind::ReadOnly;
  grid.SetColumns(std::vector<TGridColumn>(static_cast<std::size_t>(columns), column));
  if (reader.HasHeader()) {
    for (int c = 0; c < columns; ++c) {
      const std::string name = reader.GetFieldName(c);
      grid.SetTitle(c, name);
      FitHeaderWidth(grid, c, name);
    }
  }
  for (int row = 0; row < maxRows && reader.HasNext(); ++row) {
    reader.Next();
    grid.SetRowCount(row + 1);
    for (int c = 0; c < columns; ++c) {
      if (reader.IsNullValue(c)) {
        grid.SetNull(c, row);
        continue;
      }
      const std::string_view value = reader.GetValue(c);
      std::string text(value.substr(0, rtl::Utf8PrefixBytes(value, kPreviewCellChars)));
      FitCellWidth(grid, c, text);
      grid.SetCell(c, row, std::move(text));
    }
  }
}

void FitHeaderWidth(TWizardGridModel& grid, int column, const std::string& text) {
  // The padding word widens the column past the bare title. With the model's default measure of 6
  // pixels a character, "Name" gives 6 × 8 = 48.
  grid.SetWidth(column, std::min(grid.TextWidth(text + "good"), kMaxFitWidth));
}

void FitCellWidth(TWizardGridModel& grid, int column, const std::string& text) {
  const int width = grid.Column(column).Width;
  if (width > kMaxFitWidth) {
    grid.SetWidth(column, kMaxFitWidth);
    return;
  }
  // The column only grows. With the default measure, width 20 and text "abcde" (30 pixels) give
  // min(6 × 7, 300) = 42, while a column already 30 or wider is kept.
  if (width < grid.TextWidth(text)) grid.SetWidth(column, std::min(grid.TextWidth(text + "ok"), kMaxFitWidth));
}

void CheckAllRows(TWizardGridModel& grid, int column) { SetAllRows(grid, column, "1"); }

void UncheckAllRows(TWizardGridModel& grid, int column) { SetAllRows(grid, column, "0"); }

void SetDateFormatPickList(TWizardGridModel& grid, const TDestOptions& dest, int column) {
  TDateFormatMatcher* matcher = dest.GetDateFormatMatcher();
  const rtl::StringList formats = matcher ? matcher->GetFormatList() : rtl::StringList{};
  grid.SetPickList(column, std::vector<std::string>(formats.begin(), formats.end()));
  grid.SetHidden(column, formats.Empty());
}

void LoadColumnMapGrid(TWizardGridModel& grid, TSourceOptions& source, const TDestOptions& dest,
                       const TColumnMapColumns& columns) {
  if (columns.DateFormat >= 0) SetDateFormatPickList(grid, dest, columns.DateFormat);
  // Runs before the names are read, so ColumnNames and the selection match the source's present
  // columns.
  source.RebuildColumns();
  const auto setPart = [&grid](int column, int row, std::string text) {
    if (column >= 0) grid.SetCell(column, row, std::move(text));
  };
  // Emptying the grid first makes every row start from the model's empty row, so a check cell left
  // unset reads "0".
  grid.SetRowCount(0);
  grid.SetRowCount(source.ColumnNames.Count());
  for (int i = 0; i < source.ColumnNames.Count(); ++i) {
    setPart(columns.Source, i, source.ColumnNames[i]);
    const int k = source.IsColumnSelected(i) ? source.IndexOfSelectedColumn(i) : -1;
    setPart(columns.Include, i, k >= 0 ? "1" : "0");
    // A selected column whose k is beyond the destination's field count stays included, but it
    // gets empty pair parts and flag "0".
    const bool paired = k >= 0 && k < dest.GetDestFieldCount();
    setPart(columns.Dest, i, paired ? dest.GetDestFieldName(k) : "");
    setPart(columns.DateFormat, i, paired ? dest.GetDateFormat(k) : "");
    setPart(columns.Flag, i, paired && dest.IsFlagged(k) ? "1" : "0");
    setPart(columns.NullIf, i, paired ? dest.GetNullIf(k) : "");
  }
}

std::optional<TGridCheckFailure> ValidateColumnMap(const TWizardGridModel& grid, int includeColumn, int destColumn) {
  bool anyIncluded = false;
  for (int row = 0; row < grid.RowCount(); ++row) {
    if (!IsIncluded(grid, includeColumn, row)) continue;
    anyIncluded = true;
    if (grid.Cell(destColumn, row).empty()) return TGridCheckFailure{"please config column #" + RowNumber(row), row};
  }
  if (!anyIncluded) return TGridCheckFailure{"please select columns.", -1};
  // Every ordered pair of included rows is compared. Empty destinations cannot match here, because
  // the loop above already rejected them.
  for (int i = 0; i < grid.RowCount(); ++i) {
    if (!IsIncluded(grid, includeColumn, i)) continue;
    for (int j = 0; j < grid.RowCount(); ++j) {
      if (j == i || !IsIncluded(grid, includeColumn, j)) continue;
      // If 0-based rows 1 and 3 share a field, i = 1 meets j = 3 first. The result is "column #4
      // should not same as column #2", row 3.
      if (grid.Cell(destColumn, i) == grid.Cell(destColumn, j))
        return TGridCheckFailure{
            "column #" + RowNumber(j) + " should not same as column #" + RowNumber(i) + " please change it.", j};
    }
  }
  return std::nullopt;
}
