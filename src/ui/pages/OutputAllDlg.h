#pragma once

#include "ui/pages/OutputDlg.h"

#include <memory>

class TProgressBatchOutputer;
namespace Ui {
class TOutputAllDlg;
} // namespace Ui

/// The run page of a task of several items: the single-item page with a second display for the
/// items done, named with the item noun of the task's source type ("tables").
class TOutputAllDlg : public TOutputDlg {
  Q_OBJECT

public:
  TOutputAllDlg();
  ~TOutputAllDlg() override;

  void LoadFromSession() override;

private:
  std::unique_ptr<Ui::TOutputAllDlg> ui;
  std::unique_ptr<TProgressBatchOutputer> FBatchOutputer;
  std::unique_ptr<TProgressDisplay> FBatchDisplay;
};
