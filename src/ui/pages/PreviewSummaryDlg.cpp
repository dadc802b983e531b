/*
 * Shows the summary page's run options together with a grid of the source's sample rows under the
 * destination field names. Column 0 numbers the rows; grid column i+1 holds source column i. A
 * selected source column whose position has no destination field is hidden. Cells are formatted as
 * the data views show text values, and column widths follow the text up to a cap.
 */
#include "ui/pages/PreviewSummaryDlg.h"

#include "convert/dest/DestOptions.h"
#include "convert/dest/DestSetOptions.h"
#include "convert/source/SourceOptions.h"
#include "convert/source/SourceSetOptions.h"
#include "convert/task/ConvertSession.h"
#include "ui/data/DataCellText.h"
#include "ui/data/NullCellStyle.h"
#include "ui_PreviewSummaryDlg.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QTableWidget>

#include <algorithm>
#include <optional>

namespace {

constexpr int kFirstColumnWidth = 64;
constexpr int kMaxColumnWidth = 300;

/// A cell as the data views show a text value: NULL apart from any text, marks for line breaks,
/// long text cut, bytes that are no text in hex.
QTableWidgetItem* Cell(const std::optional<std::string>& value, const QFont& font) {
  // A string field type makes DataCellText format every sample as text, whatever the column's
  // type.
  dac::FieldDef field;
  field.DataType = dac::FieldType::ftString;
  auto* item = new QTableWidgetItem(QString::fromStdString(DataCellText(value, field, "")));
  // Without Qt::ItemIsEditable, the preview cells cannot be changed.
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  if (!value) {
    item->setForeground(NullCellBrush());
    item->setFont(NullCellFont(font));
  }
  return item;
}

/// The sample value, or nothing when it is NULL.
std::optional<std::string> SampleValue(const TSourceOptions& source, std::size_t row, int column) {
  // A row or column missing from SampleNulls counts as not NULL.
  const bool null = row < source.SampleNulls.size() &&
                    static_cast<std::size_t>(column) < source.SampleNulls[row].size() &&
                    source.SampleNulls[row][static_cast<std::size_t>(column)];
  if (null) return std::nullopt;
  return source.Samples[row][column];
}

} // namespace

TPreviewSummaryDlg::TPreviewSummaryDlg()
    : TSimpleSummaryDlg(TOwnForm{}), ui(std::make_unique<Ui::TPreviewSummaryDlg>()) {
  ui->setupUi(&WorkPanel());
  BindControls(
      {ui->memSummary, ui->cbbConvertRows, ui->edtConvertRows, ui->edtSkipRows, ui->edtErrorsToAllow, ui->edtLogFile});
  ui->grdPreview->verticalHeader()->hide();
}

TPreviewSummaryDlg::~TPreviewSummaryDlg() = default;

void TPreviewSummaryDlg::LoadFromSession() {
  ShowPreview();
  TSimpleSummaryDlg::LoadFromSession();
}

void TPreviewSummaryDlg::ShowPreview() {
  const TSourceOptions& source = *Session->SourceSetOptions->SourceOptions;
  const TDestOptions& dest = *Session->DestSetOptions->DestOptions;
  QTableWidget& grid = *ui->grdPreview;
  const int columns = source.ColumnNames.Count();
  const int destFields = dest.GetDestFieldCount();
  grid.clear();
  // One extra column holds the row numbers.
  grid.setColumnCount(columns + 1);
  grid.setRowCount(static_cast<int>(source.Samples.size()));
  grid.setHorizontalHeaderItem(0, new QTableWidgetItem(QString()));
  for (int i = 0; i < columns; ++i) {
    // grid.clear() keeps columns hidden by an earlier load, so each column is shown again before
    // the check.
    grid.setColumnHidden(i + 1, false);
    grid.setColumnWidth(i + 1, kFirstColumnWidth);
    grid.setHorizontalHeaderItem(i + 1, new QTableWidgetItem(QString()));
    // With no destination fields, every column stays visible and untitled.
    if (destFields == 0) continue;
    // A column that goes to no destination field is not copied: it is hidden and untitled.
    const int position = source.IndexOfSelectedColumn(i);
    // Example: with 2 destination fields, a column whose selected position is 2, or which has no
    // position (-1), is hidden.
    if (position < 0 || position >= destFields) {
      grid.setColumnHidden(i + 1, true);
      continue;
    }
    grid.horizontalHeaderItem(i + 1)->setText(QString::fromStdString(dest.GetDestFieldName(position)));
  }
  const QFontMetrics metrics(grid.font());
  // The width of "ok" is used as padding so text does not touch the cell border.
  const int margin = metrics.horizontalAdvance("ok");
  for (int r = 0; r < grid.rowCount(); ++r) {
    grid.setItem(r, 0, Cell(std::to_string(r + 1), grid.font()));
    const rtl::StringList& sample = source.Samples[static_cast<std::size_t>(r)];
    // A sample row shorter than the column list leaves its remaining cells empty; unselected
    // columns get no cells.
    for (int j = 0; j < columns && j < sample.Count(); ++j) {
      if (!source.IsColumnSelected(j)) continue;
      QTableWidgetItem* cell = Cell(SampleValue(source, static_cast<std::size_t>(r), j), grid.font());
      grid.setItem(r, j + 1, cell);
      const int width = grid.columnWidth(j + 1);
      const int textWidth = metrics.horizontalAdvance(cell->text());
      // Example: a 64-pixel column with 120-pixel text and a 14-pixel margin becomes 134. With
      // 400-pixel text it is set to 414, then capped to 300 on the next line.
      if (width <= kMaxColumnWidth && width < textWidth) grid.setColumnWidth(j + 1, textWidth + margin);
      if (grid.columnWidth(j + 1) > kMaxColumnWidth) grid.setColumnWidth(j + 1, kMaxColumnWidth);
    }
  }
}
