#pragma once

#include "ui/wizard/WizardDlg.h"

#include <memory>

namespace Ui {
class TOpenTableDlg;
} // namespace Ui
class TDBDictionary;
class TDBHelper;
class TDBReader;
class TTableSourceOptions;

/// The source page of a one-table task: schema, "Show Views" and the table, with a preview of
/// its first rows. Choosing a schema or "Show Views" lists the tables anew; a session load sets
/// both before the table. A failing list or preview shows the database's message and leaves the
/// page usable with an empty preview.
class TOpenTableDlg : public TWizardDlg {
  Q_OBJECT

public:
  TOpenTableDlg();
  ~TOpenTableDlg() override;

  void LoadFromSession() override;
  void SaveToSession() override;
  /// Previews the chosen table into "grdData"; an empty grid without a table.
  void ShowPreview();

  Ui::TOpenTableDlg& Form() const { return *ui; }

protected:
  bool ValidatePage() override;

private:
  /// Lists the schema's tables (and views), keeping the chosen table when still listed, and
  /// previews what is chosen then.
  void RefreshTables();
  /// The table list without a preview.
  void FillTables();
  /// Runs action, showing an error's message and emptying the preview.
  void ShowingErrors(const std::function<void()>& action);

  std::unique_ptr<Ui::TOpenTableDlg> ui;
  TDBDictionary& FDictionary;
  std::unique_ptr<TDBHelper> FHelper;
  TTableSourceOptions* FSourceOptions = nullptr;
  TDBReader* FReader = nullptr;
};
