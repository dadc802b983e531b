#pragma once

#include <QDialog>

#include <memory>
#include <string>

namespace Ui {
class TTabRenameDlg;
} // namespace Ui

/// "Rename Tab Name": shows a tab's caption and takes a new one.
class TTabRenameDlg : public QDialog {
  Q_OBJECT

public:
  explicit TTabRenameDlg(QWidget* parent = nullptr);
  ~TTabRenameDlg() override;

  /// Shows currentName, proposes it as the new name and runs modally; true when confirmed with
  /// OK, newName then holding the text as typed.
  bool Execute(const std::string& currentName, std::string& newName);

  Ui::TTabRenameDlg& Controls() const { return *ui; }

private:
  std::unique_ptr<Ui::TTabRenameDlg> ui;
  bool FConfirmed = false;
};
