#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TDBInfoDlg;
} // namespace Ui

/// "Database Information": a "[Source DB]" and a "[Target DB]" block, each the kind and the
/// server version of a connected side; Copy puts exactly that text on the clipboard.
class TDBInfoDlg : public QDialog {
  Q_OBJECT

public:
  explicit TDBInfoDlg(QWidget* parent = nullptr);
  ~TDBInfoDlg() override;

  Ui::TDBInfoDlg& Controls() const { return *ui; }

protected:
  void showEvent(QShowEvent* event) override;

private:
  void FormShow();
  void btnCopyClick();

  std::unique_ptr<Ui::TDBInfoDlg> ui;
};
