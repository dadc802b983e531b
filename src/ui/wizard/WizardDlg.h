#pragma once

#include <QDialog>

#include <functional>
#include <memory>
#include <string>

namespace Ui {
class TWizardDlg;
} // namespace Ui
namespace rtl {
class StringList;
} // namespace rtl
class QPushButton;
class TConvertSession;
class TWizardTree;

/// One page of a wizard: an application-modal top-level window whose frame holds the step list
/// ("WizardTree"), the work panel ("pnlWork") that the page fills with its own controls, and the
/// bottom panel ("pnlBottom") with "btnBack", "btnNext" (the default button) and "btnCancel". The
/// wizard shows one page at a time and wires the events.
///
/// Next runs the page's check, saves the page into the session and moves on; Back moves back
/// without saving; Cancel, Escape and the close button all end the whole wizard through
/// CloseWizard. While the page runs long work (RunBusy), Back and Next do nothing, Escape and the
/// close button ask before they stop it, and a close stops the work first and ends the wizard
/// once the work has returned.
///
/// Every page of a wizard has one size: the wizard gives it before the first page shows, and a
/// page shown in place of another takes that one's place and size.
class TWizardDlg : public QDialog {
  Q_OBJECT

public:
  static constexpr const char* kTaskRunningClose = "A task is running. Stop it and close?";

  TWizardDlg();
  ~TWizardDlg() override;

  /// Each gets the sending page.
  std::function<void(TWizardDlg&)> OnBack;
  std::function<void(TWizardDlg&)> OnNext;
  std::function<void(TWizardDlg&)> OnCloseWizard;

  /// The frame's step list.
  TWizardTree* WizardTree;
  /// The wizard's shared session (not owned).
  TConvertSession* Session = nullptr;
  /// The page was last shown by going back.
  bool IsBack = false;
  /// The page has been shown by going back at least once.
  bool WasBack = false;
  /// The wizard was started from a session file.
  bool FromSession = false;
  /// The page has been shown once.
  bool Shown = false;
  /// The page is the wizard's first.
  bool IsFirst = false;

  /// Fills the controls from the session; runs on every forward entry, never on going back.
  virtual void LoadFromSession() = 0;
  /// Stores the controls into the session; runs only on Next.
  virtual void SaveToSession() = 0;

  /// Shows the page as the wizard's first.
  void Start(bool fromSession);
  /// Shows the page in place and at the size of replaced; going forward, the page loads first,
  /// and when that raises nothing is shown.
  void ShowPage(bool isBack, bool fromSession, const QWidget& replaced);
  /// SaveToSession, then OnNext; the cursor is the default one afterwards, whatever happened.
  void Next();
  /// OnBack; nothing is saved.
  void Back();
  void Cancel();
  /// Ends the wizard, or during busy work stops the work first (once) and ends the wizard after it.
  void CloseWizard();
  /// A close by the user: during busy work not yet told to stop, asks kTaskRunningClose first,
  /// and No leaves the work running.
  void RequestClose();
  /// Hides the page's "btnBack".
  void HideBackButton();
  /// The step list shows stepNames with line index lit; the window title is that line's name part.
  void SetSteps(const rtl::StringList& stepNames, int index);
  /// Makes the page visible, on top and active; "FormActivate" follows once control is back in
  /// the event loop.
  void ShowActive();

  /// Runs work (which lets events through) as the page's busy work; stop asks it to end early.
  void RunBusy(const std::function<void()>& work, const std::function<void()>& stop);
  bool IsBusy() const { return FBusy; }

  QWidget& WorkPanel() const;
  /// A new widget filling the work panel, for the page's own form to be set up on.
  QWidget& AddWorkForm();
  Ui::TWizardDlg& Frame() const { return *frame; }
  /// Takes the bottom panel's button of that name away, for a page that has no use for it.
  void DropFrameButton(const std::string& name);
  /// A further button at the end of the bottom panel.
  QPushButton& AddFrameButton(const std::string& name, const std::string& caption);

protected:
  /// The page's own input check before Next; false keeps the page.
  virtual bool ValidatePage() { return true; }
  /// Once per show, after the page has become visible.
  virtual void FormActivate() {}
  /// Runs a handler of the frame: an error goes to the exception handler, and the cursor is the
  /// default one afterwards.
  static void RunFrameSlot(const std::function<void()>& action);

  void reject() override;
  void closeEvent(QCloseEvent* event) override;

private:
  void EndBusy();

  std::unique_ptr<Ui::TWizardDlg> frame;
  bool FActivatePending = false;
  bool FBusy = false;
  bool FStopRequested = false;
  bool FCloseRequested = false;
  /// The question of RequestClose is open.
  bool FAsking = false;
  std::function<void()> FStop;
};
