#pragma once

#include "convert/dest/SaveTo.h"
#include "ui/wizard/WizardDlg.h"

#include <functional>
#include <memory>
#include <string>

namespace Ui {
class TSetTableDlg;
} // namespace Ui
class TDBDictionary;
class TSetTableLogic;
class TWizardGridModel;

/// "Set Target": the target table of a one-table task, how rows are loaded into it (with the
/// update key of "Update" and "Upsert"), whether they go to an SQL file instead, and which source
/// column goes to which table field, with its date format and NULLIF value.
///
/// The schema is the combo's: choosing one lists its tables and applies the chosen table again.
/// A page not loaded from a session restores what its last Next stored while the source keeps
/// its item and column names; a changed source gets the table its name suggests and the
/// automatic column map. Database errors of a list or a table change are shown and leave the
/// page usable; a table whose structure cannot be read is left unchosen.
class TSetTableDlg : public TWizardDlg {
  Q_OBJECT

public:
  /// Needs the published target side, connected.
  TSetTableDlg();
  ~TSetTableDlg() override;

  void LoadFromSession() override;
  void SaveToSession() override;

  Ui::TSetTableDlg& Controls() const { return *ui; }
  TWizardGridModel& Grid() const;

  /// Grid columns.
  static constexpr int kInclude = 0;
  static constexpr int kSourceColumn = 1;
  static constexpr int kTableField = 2;
  static constexpr int kDateFormat = 3;
  static constexpr int kNullIf = 4;

protected:
  bool ValidatePage() override;

private:
  void FillSchemas();
  void SelectSchema(const std::string& schema);
  void RefreshTables();
  void PreselectTable();
  /// Applies the chosen table, lists its update keys (keeping the chosen one) and maps the
  /// columns automatically.
  void DestTableChanged();
  /// As DestTableChanged, with the column map taken from the options.
  void DestTableChangedFromSession();
  /// Applies the chosen table and lists its update keys; false when the table could not be read.
  bool ApplyChosenTable();
  void FillUpdateKeys();
  void AutoMapColumns();
  void LoadStoredColumnMap();
  void LoadControlsFromOptions();
  void RefreshTablesClick();
  void NewTableClick();
  void LoadTypeChange();
  void SaveToClick();
  /// Shows, for a script in an encoding the target's client cannot read, how to convert it.
  void EncodingChange();
  void FocusFailure(QWidget& control, const std::string& message) const;
  TSaveTo ChosenSaveTo() const;

  std::unique_ptr<Ui::TSetTableDlg> ui;
  TDBDictionary& FDictionary;
  std::unique_ptr<TSetTableLogic> FLogic;
};
