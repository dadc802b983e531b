#pragma once

#include <QDialog>

#include <memory>
#include <string>

namespace Ui {
class TLogViewerForm;
} // namespace Ui

/// "Log": the in-memory debug log, read-only and byte for byte.
class TLogViewerForm : public QDialog {
  Q_OBJECT

public:
  explicit TLogViewerForm(QWidget* parent = nullptr);
  ~TLogViewerForm() override;

  void SetLog(const std::string& text);

  Ui::TLogViewerForm& Controls() const { return *ui; }

private:
  std::unique_ptr<Ui::TLogViewerForm> ui;
};
