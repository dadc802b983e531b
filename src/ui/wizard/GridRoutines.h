#pragma once

#include <cstddef>
#include <optional>
#include <string>

class TDataReader;
class TDestOptions;
class TSourceOptions;
class TWizardGridModel;

/// Rows a page's preview shows.
inline constexpr int kPreviewRows = 20;
/// Characters (code points) of a value a preview cell keeps.
inline constexpr std::size_t kPreviewCellChars = 600;
/// No column grows past this many pixels by fitting.
inline constexpr int kMaxFitWidth = 300;

/// Fills grid from the open reader: one read-only column per reader column, titled with the
/// field names when the reader has a header, then the rows while the reader delivers one, at
/// most maxRows of them. NULL stays NULL; a longer value keeps its first kPreviewCellChars
/// characters. The reader is never asked for its record count, so a preview reads no further
/// than its rows.
void FillPreviewGrid(TWizardGridModel& grid, TDataReader& reader, int maxRows);

/// The column fits its title: the width of the title followed by "good", at most kMaxFitWidth.
void FitHeaderWidth(TWizardGridModel& grid, int column, const std::string& text);
/// A column narrower than the text grows to the width of the text followed by "ok", never past
/// kMaxFitWidth; a column wider than kMaxFitWidth shrinks to it.
void FitCellWidth(TWizardGridModel& grid, int column, const std::string& text);

/// Every data row's cell of column := "1".
void CheckAllRows(TWizardGridModel& grid, int column);
/// Every data row's cell of column := "0".
void UncheckAllRows(TWizardGridModel& grid, int column);

/// The column's pick list := the destination's date formats; hidden when it offers none.
void SetDateFormatPickList(TWizardGridModel& grid, const TDestOptions& dest, int column);

/// Where LoadColumnMapGrid puts each part of a pair; -1 for a part the grid has no column for.
struct TColumnMapColumns {
  int Include = -1;
  int Source = -1;
  int Dest = -1;
  int DateFormat = -1;
  int Flag = -1;
  int NullIf = -1;
};

/// One row per source column: its name, whether it is selected and, for a selected column, the
/// destination field, date format, flag ("1"/"0") and NULLIF value stored for it. The selection
/// is first placed by the stored column names (the source's columns may have moved), so every
/// pair stays with its column.
void LoadColumnMapGrid(TWizardGridModel& grid, TSourceOptions& source, const TDestOptions& dest,
                       const TColumnMapColumns& columns);

/// Why a grid's check failed: the message and the 0-based data row to show, -1 for none.
struct TGridCheckFailure {
  std::string Message;
  int Row = -1;
};

/// The column map's check: every included row (Include not "0") has a destination, some row is
/// included, and no two included rows share a destination (compared exactly).
std::optional<TGridCheckFailure> ValidateColumnMap(const TWizardGridModel& grid, int includeColumn, int destColumn);
