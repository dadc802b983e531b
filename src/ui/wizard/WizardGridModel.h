#pragma once

#include <QAbstractTableModel>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

/// What a column of a wizard grid holds and how it is edited.
enum class TGridColumnKind {
  /// Free text.
  Text,
  /// Text shown, never edited.
  ReadOnly,
  /// A check box; the cell text is "1" (checked) or "0".
  Check,
  /// A choice from the column's pick list.
  PickList,
  /// A button showing the cell text; a click is reported, nothing is edited.
  Button,
};

/// One column of a wizard grid.
struct TGridColumn {
  std::string Title;
  TGridColumnKind Kind = TGridColumnKind::Text;
  int Width = 64;
  bool Hidden = false;
  std::vector<std::string> PickList;
  /// A pick list that also takes a typed entry; otherwise only its items can be chosen.
  bool PickListTyped = false;
};

/// A column of that title, kind and width, hidden when asked.
inline TGridColumn GridColumn(std::string title, TGridColumnKind kind, int width, bool hidden = false) {
  TGridColumn column;
  column.Title = std::move(title);
  column.Kind = kind;
  column.Width = width;
  column.Hidden = hidden;
  return column;
}

/// The cells of a wizard page's grid: texts addressed by column and 0-based data row, the column
/// titles in the header and the row numbers in the vertical header. Check cells hold "1" or "0"
/// and are offered to views as check states. A cell may hold NULL apart from every text (the
/// previews). Shown texts are plain: line breaks and tabs appear as marks, a text holding NUL or
/// no valid UTF-8 as hex, and the cell keeps its bytes as they were set.
///
/// Column widths live here, measured by TextWidth, so the width rules work without a window;
/// a view sets TextWidth to its font's metrics.
class TWizardGridModel : public QAbstractTableModel {
  Q_OBJECT

public:
  /// Role of a cell's NULL flag (a bool).
  static constexpr int kNullRole = Qt::UserRole + 1;

  explicit TWizardGridModel(QObject* parent = nullptr);

  /// Pixels a text takes; 6 per character until a view sets its font's measure.
  std::function<int(std::string_view)> TextWidth;

  /// Replaces every column; the rows keep their count and lose their cells.
  void SetColumns(std::vector<TGridColumn> columns);
  /// Makes count plain text columns with empty titles, or keeps the first count ones.
  void SetColumnCount(int count);
  int ColumnCount() const { return static_cast<int>(FColumns.size()); }
  const TGridColumn& Column(int column) const { return FColumns.at(static_cast<std::size_t>(column)); }
  void SetTitle(int column, std::string title);
  void SetWidth(int column, int width);
  void SetHidden(int column, bool hidden);
  void SetPickList(int column, std::vector<std::string> items);

  /// Data rows, the title row not counted.
  int RowCount() const { return static_cast<int>(FCells.size()); }
  /// New rows are empty ("0" in check columns); rows beyond count are dropped.
  void SetRowCount(int count);
  const std::string& Cell(int column, int row) const;
  void SetCell(int column, int row, std::string text);
  bool IsNull(int column, int row) const;
  /// Makes the cell NULL; setting a text ends that.
  void SetNull(int column, int row);
  /// The cell reads "1".
  bool IsChecked(int column, int row) const { return Cell(column, row) == "1"; }

  /// The text a cell of column shows for text.
  static std::string ShownText(std::string_view text);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
  /// A column's width, visibility, title or pick list changed, or the columns were replaced.
  void ColumnsChanged();

private:
  struct TCell {
    std::string Text;
    bool Null = false;
  };
  std::vector<TCell> EmptyRow() const;
  TCell& At(int column, int row);
  const TCell& At(int column, int row) const;

  std::vector<TGridColumn> FColumns;
  std::vector<std::vector<TCell>> FCells;
};
