/*
 * Builds the wizard grid as a table view over its own TWizardGridModel, with a delegate that looks
 * up each cell's column kind in that model. Pick-list cells get a combo box whose item labels are
 * the shown texts and whose item data are the raw entries, so the stored cell text stays
 * byte-exact. Button cells are painted as push buttons, and a release is reported instead of
 * editing. Each time the model raises ColumnsChanged or a reset, the view copies visibility and
 * widths from it, and the model's TextWidth measures with the grid's font.
 */
#include "ui/wizard/WizardStringGrid.h"

#include "ui/forms/GuardedSlot.h"
#include "ui/wizard/WizardGridModel.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QMouseEvent>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>

namespace {

// Passes the byte count explicitly, so an embedded NUL does not cut the text short.
QString ToQt(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

/// Edits pick-list cells in a combo box and draws button cells as push buttons.
class TWizardGridDelegate : public QStyledItemDelegate {
public:
  explicit TWizardGridDelegate(TWizardStringGrid& grid) : QStyledItemDelegate(&grid), FGrid(grid) {}

  // Only pick-list columns get a combo box, editable only when PickListTyped is set; the other
  // kinds fall back to the default editor.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const TGridColumn& column = FGrid.Model().Column(index.column());
    if (column.Kind != TGridColumnKind::PickList) return QStyledItemDelegate::createEditor(parent, option, index);
    auto* box = new QComboBox(parent);
    box->setEditable(column.PickListTyped);
    for (const std::string& item : column.PickList) box->addItem(TWizardGridModel::ShownText(item).c_str(), ToQt(item));
    return box;
  }

  // The cell's raw text is matched against item data, not labels. With no match the index becomes
  // -1 and nothing is chosen, and an editable box shows the cell text as typed text instead.
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    auto* box = qobject_cast<QComboBox*>(editor);
    if (!box) return QStyledItemDelegate::setEditorData(editor, index);
    const QString text = ToQt(FGrid.Model().Cell(index.column(), index.row()));
    const int found = box->findData(text);
    box->setCurrentIndex(found);
    if (found < 0 && box->isEditable()) box->setEditText(text);
  }

  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    auto* box = qobject_cast<QComboBox*>(editor);
    if (!box) return QStyledItemDelegate::setModelData(editor, model, index);
    // A typed entry is one whose edit text differs from the current item's label: with item "a"
    // chosen and "ab" typed, "ab" is stored. Otherwise the chosen item's raw data is stored, not
    // its shown label.
    const bool typed = box->isEditable() && box->currentText() != box->itemText(box->currentIndex());
    const QString text = typed ? box->currentText() : box->currentData().toString();
    // With nothing chosen and nothing typed, the cell is left alone.
    if (!typed && box->currentIndex() < 0) return;
    // An unchanged value is neither written nor reported through OnPickListSelect.
    if (model->data(index, Qt::EditRole).toString() == text) return;
    model->setData(index, text, Qt::EditRole);
    // The callback runs after the model already holds the new text.
    if (FGrid.OnPickListSelect) RunGuarded([&] { FGrid.OnPickListSelect(index.column(), index.row()); });
  }

  // Button cells are drawn as enabled, raised push buttons labelled with the display text; every
  // other kind is painted normally.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (FGrid.Model().Column(index.column()).Kind != TGridColumnKind::Button)
      return QStyledItemDelegate::paint(painter, option, index);
    QStyleOptionButton button;
    button.rect = option.rect;
    button.text = index.data(Qt::DisplayRole).toString();
    button.state = QStyle::State_Enabled | QStyle::State_Raised;
    QApplication::style()->drawControl(QStyle::CE_PushButton, &button, painter);
  }

  // Returning true on the release consumes it, so a button cell never starts an editor; presses
  // and all other events get the default handling.
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
    if (FGrid.Model().Column(index.column()).Kind == TGridColumnKind::Button &&
        event->type() == QEvent::MouseButtonRelease) {
      if (FGrid.OnEditButtonClick) RunGuarded([&] { FGrid.OnEditButtonClick(index.column(), index.row()); });
      return true;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
  }

private:
  TWizardStringGrid& FGrid;
};

} // namespace

TWizardStringGrid::TWizardStringGrid(QWidget* parent) : QTableView(parent), FModel(new TWizardGridModel(this)) {
  // Widths are measured on ShownText, the text the cell actually displays, in the grid's current
  // font.
  FModel->TextWidth = [this](std::string_view text) {
    return fontMetrics().horizontalAdvance(ToQt(TWizardGridModel::ShownText(text)));
  };
  setModel(FModel);
  setItemDelegate(new TWizardGridDelegate(*this));
  // AllEditTriggers makes an editor open as soon as a cell becomes current.
  setEditTriggers(QAbstractItemView::AllEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // Row height follows the font, plus 6 pixels.
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  horizontalHeader()->setHighlightSections(false);
  connect(FModel, &TWizardGridModel::ColumnsChanged, this, &TWizardStringGrid::ApplyColumns);
  // A reset also re-applies the columns, so hidden flags and widths survive a full model reset.
  connect(FModel, &QAbstractItemModel::modelReset, this, &TWizardStringGrid::ApplyColumns);
}

TWizardStringGrid::~TWizardStringGrid() = default;

void TWizardStringGrid::ApplyColumns() {
  for (int c = 0; c < FModel->ColumnCount(); ++c) {
    const TGridColumn& column = FModel->Column(c);
    setColumnHidden(c, column.Hidden);
    // A hidden column keeps its stored width; only visible columns are resized to the model's
    // Width.
    if (!column.Hidden) setColumnWidth(c, column.Width);
  }
}

void TWizardStringGrid::FocusRow(int row) {
  // Focus is taken even when row is out of range; in that case the current cell stays unchanged.
  setFocus();
  if (row < 0 || row >= FModel->RowCount()) return;
  // The current cell goes to the first column that is not hidden.
  int column = 0;
  while (column < FModel->ColumnCount() && FModel->Column(column).Hidden) ++column;
  setCurrentIndex(FModel->index(row, column));
}
