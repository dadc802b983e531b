#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class DataGridView;
class DataSource;
class NavigatorBar;
class QAction;
class QLabel;
class QMenu;
class QModelIndex;
class QStatusBar;
class QueryTableModel;
class ResultRows;
class RowEditor;
class TDBDictionary;
class TDBHelper;
class TDateEditor;
class TFieldEditor;
class TStringEditor;
class TTextViewerForm;

/// The editing half of the SQL window's grid. Every change (a cell typed in place, a paste, the
/// navigator's Post, either field editor) goes straight to the database through the rows' editor
/// and its editability rules; nothing is cached. While the rows cannot be changed, the grid is
/// read-only and the status bar says why. A change that fails shows its message in a box and is
/// handed to OnError; the grid keeps the rows as they were.
class SqlGridController : public QObject {
  Q_OBJECT

public:
  /// Works on the window's grid, navigator and status bar (none owned).
  SqlGridController(DataGridView& grid, NavigatorBar& navigator, QStatusBar& statusBar);
  ~SqlGridController() override;

  /// The editor of new rows, for their model; made before the model, which uses it.
  RowEditor* NewRows(ResultRows& rows, const TDBHelper& dbHelper, TDBDictionary& dictionary);
  /// The model is on the grid: editing, the current row and the read-only reason follow it.
  void Show(QueryTableModel& model);
  /// Lets go of the rows, before the model and the rows go.
  void Clear();

  /// Opens the field editor for the current cell: numbers and text in the string editor, dates
  /// and times in the date editor; other types nothing.
  void mniEditCellClick();
  /// A memo cell opens the string editor; a varbinary cell shows its bytes in upper-case hex.
  void SqlGridCellClick(const QModelIndex& index);
  /// The grid takes the font chosen in the font dialog.
  void Font1Click();
  /// The current cell's value as text to the clipboard (binary values in upper-case hex).
  void CopyCell();
  /// The clipboard's text becomes the current cell's value.
  void PasteCell();

  QMenu& pmGrid() const { return *pmGrid_; }
  QAction& mniEditCell() const { return *mniEditCell_; }
  QAction& Font1() const { return *Font1_; }
  QAction& mniCopy() const { return *mniCopy_; }
  QAction& mniPaste() const { return *mniPaste_; }
  /// Why the rows cannot be changed, in the status bar ("" while they can).
  QLabel& ReadOnlyLabel() const { return *readOnly_; }
  TStringEditor& StringEditor();
  TDateEditor& DateEditor();
  TTextViewerForm& TextViewer();
  DataSource* Source() const { return source_.get(); }

  /// A failure to show apart from the grid (the window shows it in red).
  std::function<void(const std::string& message)> OnError;

private:
  friend class SqlCellDelegate;

  /// Whether the cell can be changed in place: its value fits a line of text and the rows can
  /// be changed (on MySQL that is known once they are read to the end, which this does).
  bool CanEditInPlace(const QModelIndex& index);
  /// Writes one cell; a failure shows in a box and the cell keeps its value.
  void ApplyCell(const QModelIndex& index, const std::optional<std::string>& value);
  void OpenEditor(TFieldEditor& editor, const QModelIndex& index);
  void RefreshReadOnly();
  void Guarded(const std::function<void()>& action);

  DataGridView& grid_;
  NavigatorBar& navigator_;
  class SqlCellDelegate* delegate_;
  QLabel* readOnly_;
  std::unique_ptr<QMenu> pmGrid_;
  QAction* mniEditCell_;
  QAction* Font1_;
  QAction* mniCopy_;
  QAction* mniPaste_;

  QueryTableModel* model_ = nullptr;
  std::unique_ptr<RowEditor> rowEditor_;
  std::unique_ptr<DataSource> source_;
  std::unique_ptr<TStringEditor> stringEditor_;
  std::unique_ptr<TDateEditor> dateEditor_;
  std::unique_ptr<TTextViewerForm> textViewer_;
};
