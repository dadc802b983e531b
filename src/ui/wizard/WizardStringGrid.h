#pragma once

#include <QTableView>

#include <functional>

class TWizardGridModel;

/// The string grid of every wizard page: a view of its own TWizardGridModel with row numbers in
/// the vertical header, check columns as check boxes, pick-list columns edited in combo boxes
/// (typed entries only where the column takes them), button columns drawn as push buttons,
/// hidden columns hidden and every column as wide as the model says, measured with the grid's
/// font. Editors open as soon as a cell becomes current.
class TWizardStringGrid : public QTableView {
  Q_OBJECT

public:
  explicit TWizardStringGrid(QWidget* parent = nullptr);
  ~TWizardStringGrid() override;

  TWizardGridModel& Model() const { return *FModel; }

  /// A button cell was clicked (column, 0-based data row).
  std::function<void(int, int)> OnEditButtonClick;
  /// An entry was chosen in a pick-list cell (column, 0-based data row).
  std::function<void(int, int)> OnPickListSelect;

  /// Focuses the grid and makes the row (0-based data row) current.
  void FocusRow(int row);

private:
  void ApplyColumns();

  TWizardGridModel* FModel;
};
