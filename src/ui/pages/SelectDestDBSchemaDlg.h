#pragma once

#include "ui/wizard/WizardDlg.h"

#include <functional>
#include <memory>
#include <string>

namespace Ui {
class TSelectDestDBSchemaDlg;
} // namespace Ui
class TDBDictionary;
class TSchemaContainOptions;

/// "Set Target Set": the target schema of a set-to-set task and how its tables are loaded, with
/// the schema's tables listed for information. Choosing a schema lists its tables; a database
/// error is shown and leaves the page usable.
class TSelectDestDBSchemaDlg : public TWizardDlg {
  Q_OBJECT

public:
  /// Needs the published target side, connected.
  TSelectDestDBSchemaDlg();
  ~TSelectDestDBSchemaDlg() override;

  void LoadFromSession() override;
  void SaveToSession() override;

  Ui::TSelectDestDBSchemaDlg& Controls() const { return *ui; }

private:
  /// Chooses schema (letter case ignored); one the list lacks is named in a message.
  void SelectSchema(const std::string& schema);
  void RefreshTables();
  std::string ImportType() const;

  std::unique_ptr<Ui::TSelectDestDBSchemaDlg> ui;
  TDBDictionary& FDictionary;
  TSchemaContainOptions* FContainOptions = nullptr;
};
