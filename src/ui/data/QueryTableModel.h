#pragma once

#include "db/RowEditor.h"
#include "platform/dac/FieldDef.h"

#include <QAbstractTableModel>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class ResultRows;

/// The rows of a result as a table model: the grid, the navigator and the field editors share
/// it. Rows are read in steps as the grid scrolls (canFetchMore/fetchMore) and all at once for
/// the last row. Cells show DataCellText; the exact bytes and the NULL flag are roles of their own.
/// A change of a row goes through the RowEditor, when there is one.
class QueryTableModel : public QAbstractTableModel {
  Q_OBJECT

public:
  /// Whether the value is NULL (bool).
  static constexpr int kNullRole = Qt::UserRole + 1;
  /// The value's exact bytes (QByteArray; empty for NULL).
  static constexpr int kValueRole = Qt::UserRole + 2;
  /// Rows read per step.
  static constexpr std::size_t kFetchStep = 200;

  /// Over rows and, when the rows can be changed, their editor (both not owned).
  explicit QueryTableModel(ResultRows& rows, RowEditor* editor = nullptr, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  /// Cells are editable while the rows have an editor and no reason against changing them is known.
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

  /// Reads every row left.
  void FetchAll();
  void SetDisplayFormats(std::vector<std::string> formats);
  /// The value of a cell, byte-exact, nothing for NULL.
  std::optional<std::string> Value(int row, int column) const;
  const std::vector<dac::FieldDef>& Fields() const;
  ResultRows& Rows() const { return rows_; }
  RowEditor* Editor() const { return editor_; }
  /// Why the rows cannot be changed ("" when they can, or when that is not known yet).
  std::string ReadOnlyReason() const;
  /// Writes the changes of a row (see RowEditor::Apply); raises when there is no editor or the
  /// change fails, leaving the row as it was.
  void ApplyRow(int row, const RowChanges& changes);

signals:
  /// A change of a row failed with the message; the row stays as it was.
  void ApplyFailed(const QString& message);

private:
  void Fetch(std::size_t rows);

  ResultRows& rows_;
  RowEditor* editor_;
  std::vector<std::string> formats_;
  /// Rows the views have been told of.
  std::size_t announced_;
};
