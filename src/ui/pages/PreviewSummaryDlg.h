#pragma once

#include "ui/pages/SimpleSummaryDlg.h"

#include <memory>

namespace Ui {
class TPreviewSummaryDlg;
} // namespace Ui

/// The summary page of a task into a table: the run options and a preview of the sample rows
/// of the source under the destination fields they go to. A source column that goes to no
/// destination field is hidden.
class TPreviewSummaryDlg : public TSimpleSummaryDlg {
  Q_OBJECT

public:
  TPreviewSummaryDlg();
  ~TPreviewSummaryDlg() override;

  void LoadFromSession() override;

private:
  void ShowPreview();

  std::unique_ptr<Ui::TPreviewSummaryDlg> ui;
};
