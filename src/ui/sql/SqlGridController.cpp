/*
 * Connects a query result grid to editing, both in place and through field-editor dialogs. NewRows
 * makes the row editor and must come before Show. Show then wires the model and a DataSource that
 * follows the grid's current row in both directions. Clear undoes both, and must run before the
 * model and rows are dropped. An in-place edit first passes the grid's BeforeEdit check, which is
 * CanEditInPlace. The delegate's setModelData then calls ApplyCell, which writes through the
 * model's ApplyRow. After each write or editor session, RefreshReadOnly updates the status label
 * and the navigator's editability.
 */
#include "ui/sql/SqlGridController.h"

#include "base/FieldTypeClasses.h"
#include "base/text/StringUtils.h"
#include "db/RowEditor.h"
#include "ui/data/DataCellText.h"
#include "ui/data/DataGridView.h"
#include "ui/data/DataSource.h"
#include "ui/data/FieldEditor.h"
#include "ui/data/NavigatorBar.h"
#include "ui/data/QueryTableModel.h"
#include "ui/forms/Prompter.h"
#include "ui/forms/TextViewerForm.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QStatusBar>
#include <QStyledItemDelegate>

#include <exception>
#include <string_view>

namespace {

/// Longest value a cell editor holds; a longer one would be cut by it (Edit Cell holds any).
constexpr std::size_t kMaxInPlaceBytes = 32767;

// Cells of these types are never edited in place, and CopyCell puts them on the clipboard as hex.
bool IsBinary(dac::FieldType type) { return IsBlobFieldType(type) || type == dac::FieldType::ftBytes; }

/// Line breaks and NUL, which a line of text does not give back as they were.
constexpr std::string_view kNotInLine("\r\n\0", 3);

/// Whether a line of text shows the value exactly and gives it back unchanged.
bool FitsLine(const std::string& value) {
  // kNotInLine is built with an explicit length of 3, so NUL is among the characters searched. For
  // example, "a\nb" contains a line break, so find_first_of finds it and the value is refused.
  return value.size() <= kMaxInPlaceBytes && IsValidUtf8(value) && value.find_first_of(kNotInLine) == std::string::npos;
}

// The copy uses the array's size rather than a terminator, so NUL characters survive into the
// std::string.
std::string Utf8(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace

/// Edits a cell in a line of text that starts from the value's exact text; the typed text is
/// applied when the editor closes with a change. The open editor is kept, so the navigator's
/// Post and Cancel can close it.
class SqlCellDelegate : public QStyledItemDelegate {
public:
  // The controller reference is the only route by which a typed value reaches the model.
  SqlCellDelegate(SqlGridController& controller, QObject* parent)
      : QStyledItemDelegate(parent), controller_(controller) {}

  // setMaxLength counts characters, not bytes, so it caps the line at kMaxInPlaceBytes characters.
  // Each new editor replaces the one remembered in open_.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    editor->setMaxLength(static_cast<int>(kMaxInPlaceBytes));
    open_ = editor;
    return editor;
  }

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    // The line starts from the raw value bytes decoded as UTF-8, not from the display text.
    static_cast<QLineEdit*>(editor)->setText(QString::fromUtf8(index.data(QueryTableModel::kValueRole).toByteArray()));
  }

  // The typed text always goes to ApplyCell as a present value, so this editor can set an empty
  // string but never NULL.
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    const std::string typed = Utf8(static_cast<QLineEdit*>(editor)->text());
    const QByteArray old = index.data(QueryTableModel::kValueRole).toByteArray();
    // An editor closed as it was opened writes nothing: an empty line leaves a NULL a NULL.
    if (typed == std::string(old.constData(), static_cast<std::size_t>(old.size()))) return;
    controller_.ApplyCell(index, typed);
  }

  // open_ is cleared only when this is the remembered editor; an older editor closing leaves the
  // newer one tracked.
  void destroyEditor(QWidget* editor, const QModelIndex& index) const override {
    if (editor == open_) open_ = nullptr;
    QStyledItemDelegate::destroyEditor(editor, index);
  }

  /// Closes the open editor, writing what it holds when post is set.
  void CloseOpen(bool post) {
    // Nothing is open, or the editor was already deleted and the QPointer turned null.
    if (!open_) return;
    // The local copy keeps the editor for both signals, because the view's handling of closeEditor
    // runs destroyEditor, which clears open_.
    QWidget* editor = open_;
    // commitData makes the view call setModelData, which writes only when the text changed.
    if (post) emit commitData(editor);
    // On cancel, RevertModelCache closes the editor without writing what it holds.
    emit closeEditor(editor, post ? NoHint : RevertModelCache);
  }

private:
  SqlGridController& controller_;
  // Mutable because the const overrides createEditor and destroyEditor update it; QPointer turns
  // null on its own if the editor is deleted.
  mutable QPointer<QWidget> open_;
};

// The label is parented to the status bar and the delegate to the grid; the context menu has no
// parent and is owned by pmGrid_.
SqlGridController::SqlGridController(DataGridView& grid, NavigatorBar& navigator, QStatusBar& statusBar)
    : grid_(grid), navigator_(navigator), delegate_(new SqlCellDelegate(*this, &grid)),
      readOnly_(new QLabel(&statusBar)), pmGrid_(std::make_unique<QMenu>()) {
  readOnly_->setObjectName("lblReadOnly");
  readOnly_->setTextFormat(Qt::PlainText);
  statusBar.addPermanentWidget(readOnly_);
  pmGrid_->setObjectName("pmGrid");
  mniEditCell_ = pmGrid_->addAction("Edit Cell");
  mniEditCell_->setObjectName("mniEditCell");
  Font1_ = pmGrid_->addAction("Font");
  Font1_->setObjectName("Font1");
  pmGrid_->addSeparator();
  mniCopy_ = pmGrid_->addAction("&Copy");
  mniCopy_->setObjectName("mniCopy");
  mniPaste_ = pmGrid_->addAction("&Paste");
  mniPaste_->setObjectName("mniPaste");

  grid_.setItemDelegate(delegate_);
  grid_.setContextMenuPolicy(Qt::CustomContextMenu);
  // The grid asks this before opening an editor. An exception from CanEditInPlace goes to OnError
  // and leaves the cell closed.
  grid_.BeforeEdit = [this](const QModelIndex& index) {
    bool editable = false;
    Guarded([&] { editable = CanEditInPlace(index); });
    return editable;
  };
  connect(&grid_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { pmGrid_->popup(grid_.viewport()->mapToGlobal(at)); });
  connect(&grid_, &QAbstractItemView::clicked, this, &SqlGridController::SqlGridCellClick);
  connect(mniEditCell_, &QAction::triggered, this, &SqlGridController::mniEditCellClick);
  connect(Font1_, &QAction::triggered, this, &SqlGridController::Font1Click);
  connect(mniCopy_, &QAction::triggered, this, &SqlGridController::CopyCell);
  connect(mniPaste_, &QAction::triggered, this, &SqlGridController::PasteCell);
  // Post writes the open editor's text if it changed; Cancel drops it.
  connect(&navigator_, &NavigatorBar::PostClicked, this, [this] { delegate_->CloseOpen(true); });
  connect(&navigator_, &NavigatorBar::CancelClicked, this, [this] { delegate_->CloseOpen(false); });
}

// The grid is not owned and keeps the lambda, which captures this; clearing it stops the grid
// calling into a destroyed controller.
SqlGridController::~SqlGridController() { grid_.BeforeEdit = nullptr; }

RowEditor* SqlGridController::NewRows(ResultRows& rows, const TDBHelper& dbHelper, TDBDictionary& dictionary) {
  // Closes any editor and drops the previous source, model pointer and row editor before the new
  // row editor takes their place.
  Clear();
  rowEditor_ = std::make_unique<RowEditor>(rows, dbHelper, dictionary);
  return rowEditor_.get();
}

// The model is not owned. Edit triggers are turned on only here and turned off by Clear.
void SqlGridController::Show(QueryTableModel& model) {
  model_ = &model;
  // source_ is the context object of the connections below, so resetting it in Clear or in the
  // next Show disconnects them.
  source_ = std::make_unique<DataSource>(model);
  grid_.setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                        QAbstractItemView::AnyKeyPressed);
  // The field editors work on the source's row; the grid and the source follow each other.
  connect(grid_.selectionModel(), &QItemSelectionModel::currentChanged, source_.get(),
          [this](const QModelIndex& current) { source_->SetRow(current.row()); });
  // Keeps the current column, or column 0 with no current cell. For example, current (2,3) with
  // the source moving to row 5 goes to (5,3). The row check stops a loop with the currentChanged
  // handler.
  connect(source_.get(), &DataSource::RowChanged, this, [this](int row) {
    const int column = grid_.currentIndex().isValid() ? grid_.currentIndex().column() : 0;
    if (grid_.currentIndex().row() != row) grid_.setCurrentIndex(model_->index(row, column));
  });
  connect(&model, &QueryTableModel::ApplyFailed, source_.get(), [this](const QString& message) {
    if (OnError) OnError(message.toStdString());
  });
  // A MySQL result tells whether it can be changed once it is read to the end.
  connect(&model, &QAbstractItemModel::rowsInserted, source_.get(), [this] { RefreshReadOnly(); });
  // currentChanged does not fire for a cell that is already current, so the source is synced with
  // it once here.
  if (grid_.currentIndex().isValid()) source_->SetRow(grid_.currentIndex().row());
  RefreshReadOnly();
}

void SqlGridController::Clear() {
  // The editor is closed without writing before the model pointer is dropped, so setModelData
  // cannot reach a released model.
  delegate_->CloseOpen(false);
  source_.reset();
  model_ = nullptr;
  rowEditor_.reset();
  grid_.setEditTriggers(QAbstractItemView::NoEditTriggers);
  readOnly_->clear();
  navigator_.SetEditable(false);
}

// The check refuses a cell when there is no model or row editor, when the field is binary, or when
// a non-NULL value fails FitsLine. A NULL passes and is edited from an empty line. For example, a
// 40000-byte text exceeds 32767 and is refused, which leaves Edit Cell. Fields().at throws on a
// bad column; callers run this under Guarded.
bool SqlGridController::CanEditInPlace(const QModelIndex& index) {
  if (!model_ || !rowEditor_) return false;
  const dac::FieldDef& field = model_->Fields().at(static_cast<std::size_t>(index.column()));
  const auto value = model_->Value(index.row(), index.column());
  if (IsBinary(field.DataType) || (value && !FitsLine(*value))) return false;
  // The key check may read the rest of the result; the grid is told of those rows.
  model_->FetchAll();
  const bool editable = rowEditor_->CanEdit();
  RefreshReadOnly();
  return editable;
}

void SqlGridController::ApplyCell(const QModelIndex& index, const std::optional<std::string>& value) {
  try {
    // A single column/value pair for that row is applied.
    model_->ApplyRow(index.row(), {{static_cast<std::size_t>(index.column()), value}});
  } catch (const std::exception& e) {
    GetPrompter().ShowMessage(TMessageKind::Error, e.what());
  }
  // Runs after both success and failure, so the label and navigator reflect the model's state
  // after the attempt.
  RefreshReadOnly();
}

void SqlGridController::mniEditCellClick() {
  const QModelIndex index = grid_.currentIndex();
  if (!model_ || !index.isValid()) return;
  const dac::FieldType type = model_->Fields().at(static_cast<std::size_t>(index.column())).DataType;
  // Types not listed here, such as binary ones, open nothing.
  if (IsNumberFieldType(type) || IsStringFieldType(type) || IsClobFieldType(type))
    OpenEditor(StringEditor(), index);
  else if (IsDateFieldType(type))
    OpenEditor(DateEditor(), index);
}

// A single click acts only on memo and varbytes columns; a NULL varbytes cell shows nothing.
void SqlGridController::SqlGridCellClick(const QModelIndex& index) {
  if (!model_ || !index.isValid()) return;
  const dac::FieldDef& field = model_->Fields().at(static_cast<std::size_t>(index.column()));
  if (field.DataType == dac::FieldType::ftMemo || field.DataType == dac::FieldType::ftWideMemo) {
    OpenEditor(StringEditor(), index);
  } else if (field.DataType == dac::FieldType::ftVarBytes) {
    const auto value = model_->Value(index.row(), index.column());
    if (!value) return;
    Guarded([&] {
      TextViewer().SetCaption(field.Name);
      TextViewer().ShowText(BytesToHex(*value));
    });
  }
}

// The editor is pointed at the source's row and the column's field. It is read-only whenever the
// model reports a reason. The grid is disabled while the modal Execute runs.
void SqlGridController::OpenEditor(TFieldEditor& editor, const QModelIndex& index) {
  Guarded([&] {
    source_->SetRow(index.row());
    editor.SetDataField(model_->Fields().at(static_cast<std::size_t>(index.column())).Name);
    editor.SetDataSource(source_.get());
    editor.SetReadOnly(!model_->ReadOnlyReason().empty());
    grid_.setEnabled(false);
    editor.Execute();
  });
  // These steps run even when the guarded part threw, so the grid is re-enabled and the editor is
  // detached from a source that a later Clear may reset.
  grid_.setEnabled(true);
  editor.SetDataSource(nullptr);
  editor.SetDataField({});
  RefreshReadOnly();
}

void SqlGridController::Font1Click() {
  bool ok = false;
  const QFont font = QFontDialog::getFont(&ok, grid_.font(), &grid_);
  if (!ok) return;
  grid_.setFont(font);
  // Row height is the font's line height plus 6 pixels; for example, height 15 gives rows of 21.
  grid_.verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 6);
}

void SqlGridController::CopyCell() {
  const QModelIndex index = grid_.currentIndex();
  if (!model_ || !index.isValid()) return;
  const auto value = model_->Value(index.row(), index.column());
  const dac::FieldDef& field = model_->Fields().at(static_cast<std::size_t>(index.column()));
  // NULL copies as an empty string, binary values as BytesToHex text, and others as their bytes
  // read as UTF-8.
  const std::string text = !value ? std::string() : IsBinary(field.DataType) ? BytesToHex(*value) : *value;
  QApplication::clipboard()->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void SqlGridController::PasteCell() {
  const QModelIndex index = grid_.currentIndex();
  // The cell's own editable flag gates a paste before the deeper check.
  if (!model_ || !index.isValid() || !(index.flags() & Qt::ItemIsEditable)) return;
  const std::string text = Utf8(QApplication::clipboard()->text());
  bool editable = false;
  // The same test as in-place editing applies, plus the clipboard text must itself fit a line.
  Guarded([&] { editable = CanEditInPlace(index) && FitsLine(text); });
  // A NULL value compares unequal to any text, so pasting even empty text over a NULL writes it.
  if (editable && model_->Value(index.row(), index.column()) != text) ApplyCell(index, text);
}

// Made on first use and reused afterwards, as are the date editor and the text viewer below.
TStringEditor& SqlGridController::StringEditor() {
  if (!stringEditor_) stringEditor_ = std::make_unique<TStringEditor>();
  return *stringEditor_;
}

TDateEditor& SqlGridController::DateEditor() {
  if (!dateEditor_) dateEditor_ = std::make_unique<TDateEditor>();
  return *dateEditor_;
}

TTextViewerForm& SqlGridController::TextViewer() {
  if (!textViewer_) textViewer_ = std::make_unique<TTextViewerForm>();
  return *textViewer_;
}

void SqlGridController::RefreshReadOnly() {
  const std::string reason = model_ ? model_->ReadOnlyReason() : std::string();
  readOnly_->setText(QString::fromStdString(reason));
  // The navigator is editable only with a model, a row editor and an empty reason.
  navigator_.SetEditable(model_ && rowEditor_ && reason.empty());
}

// Only std::exception is caught. Its message goes to OnError when one is set and is otherwise
// dropped.
void SqlGridController::Guarded(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& e) {
    if (OnError) OnError(e.what());
  }
}
