#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TAboutBoxDialog;
} // namespace Ui

/// The product's name, platform and version, the maker's notice and the home page (the help
/// address; hidden when none is set up).
class TAboutBoxDialog : public QDialog {
  Q_OBJECT

public:
  explicit TAboutBoxDialog(QWidget* parent = nullptr);
  ~TAboutBoxDialog() override;

private:
  void HyperLinkClick();

  std::unique_ptr<Ui::TAboutBoxDialog> ui;
};
