#pragma once

#include "ui/wizard/WizardDlg.h"

#include <memory>

namespace Ui {
class TSelectSourceDBSchemaDlg;
} // namespace Ui
namespace rtl {
class StringList;
} // namespace rtl
class TDBDictionary;
class TNItemSourceSetOptions;
class TSchemaChoiceOptions;
class TTableSourceOptions;

/// The first page of a task over a set of source tables: the schema, "Show Views" and a checked
/// list of the schema's tables (and views). Choosing a schema or "Show Views" lists anew, every
/// table checked; a session load sets both and checks the stored tables.
class TSelectSourceDBSchemaDlg : public TWizardDlg {
  Q_OBJECT

public:
  TSelectSourceDBSchemaDlg();
  ~TSelectSourceDBSchemaDlg() override;

  void LoadFromSession() override;
  void SaveToSession() override;

  Ui::TSelectSourceDBSchemaDlg& Form() const { return *ui; }

protected:
  bool ValidatePage() override;

private:
  void RefreshTables();
  /// Lists the schema's items, checking those in keep, or all when keep is null.
  void FillTableList(const rtl::StringList* keep);
  rtl::StringList CheckedNames() const;

  std::unique_ptr<Ui::TSelectSourceDBSchemaDlg> ui;
  TDBDictionary& FDictionary;
  TNItemSourceSetOptions* FSourceSet = nullptr;
  TSchemaChoiceOptions* FChoice = nullptr;
  TTableSourceOptions* FSourceOptions = nullptr;
};
