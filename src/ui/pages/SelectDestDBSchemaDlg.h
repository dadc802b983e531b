#pragma once

#include "formats/LoadType.h"
#include "ui/wizard/WizardDlg.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Ui {
class TSelectDestDBSchemaDlg;
} // namespace Ui
class QRadioButton;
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
  /// Each load type the page offers with its button.
  std::vector<std::pair<QRadioButton*, TLoadType>> LoadTypeButtons() const;
  /// The load type of the checked button; nothing while none is checked.
  std::optional<TLoadType> ImportType() const;

  std::unique_ptr<Ui::TSelectDestDBSchemaDlg> ui;
  TDBDictionary& FDictionary;
  TSchemaContainOptions* FContainOptions = nullptr;
};
