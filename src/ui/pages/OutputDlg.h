#pragma once

#include "ui/wizard/WizardDlg.h"

#include <memory>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class TConvertSessionExecutor;
class TDestDataViewer;
class TMemoWidget;
struct TProgressDisplay;
class TProgressConvertOutputer;
namespace Ui {
class TOutputDlg;
} // namespace Ui

/// The run page of a one-to-one task: once shown going forward it asks "Start Converting?",
/// runs the session on the window's thread with its progress and run lines, and afterwards
/// offers Back, Close, Save Session and View. During the run only Stop is enabled; closing the
/// page during a run stops the run and closes once it has returned.
class TOutputDlg : public TWizardDlg {
  Q_OBJECT

public:
  TOutputDlg();
  ~TOutputDlg() override;

  /// Asks for the run again on this forward entry.
  void LoadFromSession() override;
  void SaveToSession() override {}

  void StartConverting();
  /// Stops the run at its next check and enables Close at once.
  void StopConverting();

  bool Running = false;
  bool Activating = false;
  bool StartPending = false;

protected:
  /// The widgets the run is shown on, from the page's form.
  struct TRunControls {
    QProgressBar* ProgressBar;
    QLabel* MessageLabel;
    QLabel* NotifyLabel;
    QLabel* PercentLabel;
    QPlainTextEdit* Memo;
  };

  /// For a page with a form of its own, which calls BindControls.
  struct TOwnForm {};
  explicit TOutputDlg(TOwnForm);
  void BindControls(const TRunControls& controls);

  void FormActivate() override;
  TConvertSessionExecutor& Executor() const { return *FExecutor; }

private:
  void AddButtons();
  void SetRunning(bool running);
  void CloseClick();
  void SaveConfigClick();
  void ViewClick();

  std::unique_ptr<Ui::TOutputDlg> ui;
  std::unique_ptr<TConvertSessionExecutor> FExecutor;
  std::unique_ptr<TProgressConvertOutputer> FOutputer;
  std::unique_ptr<TDestDataViewer> FViewer;
  std::unique_ptr<TProgressDisplay> FDisplay;
  std::unique_ptr<TMemoWidget> FMemo;
  QPushButton* btnStop = nullptr;
  QPushButton* btnClose = nullptr;
  QPushButton* btnSaveConfig = nullptr;
  QPushButton* btnView = nullptr;
  bool FCloseAfterRun = false;
};
