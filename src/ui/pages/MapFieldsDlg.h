#pragma once

#include "ui/wizard/GridRoutines.h"

#include <QDialog>

#include <memory>
#include <optional>
#include <string>

namespace Ui {
class TMapFieldsDlg;
} // namespace Ui
class TDestOptions;
class TSourceOptions;
class TWizardStringGrid;

/// "Map Fields": edits the fields map of one pair, one row per source column with its
/// destination field and date format. The stored map is placed by column name, so a source whose
/// columns moved keeps every pair with its column; a stored column the source no longer has is
/// named and left out.
class TMapFieldsDlg : public QDialog {
  Q_OBJECT

public:
  explicit TMapFieldsDlg(QWidget* parent = nullptr);
  ~TMapFieldsDlg() override;

  /// Not owned; set before LoadFieldsMap.
  TSourceOptions* SourceOptions = nullptr;
  TDestOptions* DestOptions = nullptr;
  /// The map OK built.
  std::string FieldsMap;
  /// OK closed the dialog.
  bool Accepted = false;

  /// Fills the grid from a stored fields map (the two options now hold it). A malformed map, or
  /// one naming a field the destination lacks, raises and fills nothing.
  void LoadFieldsMap(const std::string& fieldsMap);
  /// Shows the dialog modally; true when OK closed it.
  bool Execute();
  /// The fields map of the grid, one entry per row.
  std::string BuildFieldsMap() const;
  /// The dialog's check; its first failure, or nothing.
  std::optional<TGridCheckFailure> ValidateFieldsMap() const;

  TWizardStringGrid& Grid() const;

  /// Grid columns.
  static constexpr int kInclude = 0;
  static constexpr int kSourceField = 1;
  static constexpr int kDestField = 2;
  static constexpr int kDateFormat = 3;
  static constexpr int kNullIf = 4;
  static constexpr int kIsNumeric = 5;

private:
  void OKBtnClick();
  void CancelBtnClick();

  std::unique_ptr<Ui::TMapFieldsDlg> ui;
};
