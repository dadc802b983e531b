#pragma once

#include "ui/wizard/WizardDlg.h"

#include <memory>

namespace Ui {
class TOpenQueryDlg;
} // namespace Ui
class TDBReader;
class TQuerySourceOptions;

/// The source page of a query task: the SQL text, kept byte for byte, and "Show Data" with a
/// preview of the first rows. A text runs only when it is one statement that only reads rows;
/// "Show Data", Next and a session load all refuse any other with the reason.
class TOpenQueryDlg : public TWizardDlg {
  Q_OBJECT

public:
  TOpenQueryDlg();
  ~TOpenQueryDlg() override;

  void LoadFromSession() override;
  void SaveToSession() override;
  /// "Show Data": the page check, then the preview; an empty grid when either fails.
  void ShowData();

  Ui::TOpenQueryDlg& Form() const { return *ui; }

protected:
  bool ValidatePage() override;

private:
  void AddEditorActions();
  /// The editor holds a text; otherwise says "please input SQL" and focuses the editor.
  bool HasText();

  std::unique_ptr<Ui::TOpenQueryDlg> ui;
  TQuerySourceOptions* FSourceOptions = nullptr;
  TDBReader* FReader = nullptr;
};
