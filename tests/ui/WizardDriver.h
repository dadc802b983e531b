#pragma once

#include <QObject>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;
class TWizardDlg;

namespace uitest {

/// Drives a wizard as a user would: the test plans steps, then runs the wizard (Run or
/// RunFromSessionFile); each step runs inside the wizard's own event loop once the previous one
/// has returned and the events it caused have been handled. A step checks the one visible page,
/// types, clicks by widget name or closes the page; the test's prompter answers questions. A
/// watchdog fails the test and closes the wizard when it does not end.
class WizardDriver {
public:
  using Step = std::function<void()>;

  WizardDriver();
  ~WizardDriver();
  WizardDriver(const WizardDriver&) = delete;
  WizardDriver& operator=(const WizardDriver&) = delete;

  /// Adds a step after the planned ones.
  WizardDriver& Then(Step step);
  /// The next step waits, with the event loop running, until ready holds: for a wizard that
  /// another window starts after dialogs of its own, or a run that is still on.
  WizardDriver& Await(std::function<bool()> ready);
  /// Runs run with the planned steps; fails the test when steps are left once run returns. An
  /// exception of run goes to the caller after the steps are dropped.
  void Drive(const std::function<void()>& run);

  /// The class a page is checked against; by default its Qt class name.
  std::function<std::string(const TWizardDlg&)> ClassOf;

  /// Every wizard page now visible.
  static std::vector<TWizardDlg*> VisiblePages();
  /// The one visible page; raises when there is not exactly one.
  static TWizardDlg& Page();
  /// The visible page is of that class and title, and its step list shows steps with its own lit.
  void ExpectPage(const std::string& className, const std::string& title, const std::vector<std::string>& steps,
                  int stepIndex) const;
  /// Clicks the visible page's button of that name.
  static void Click(const std::string& name);
  /// Replaces the text of the visible page's line edit of that name by typing.
  static void Type(const std::string& name, const std::string& text);
  /// Presses key on the visible page.
  static void Key(int key);
  /// Closes the visible page as its window's close button does.
  static void CloseWindow();

private:
  void RunNext();
  void Watchdog();

  /// A step and what it waits for (nothing when empty).
  struct Planned {
    std::function<bool()> Ready;
    Step Run;
  };

  std::deque<Planned> steps_;
  /// What the step added next waits for.
  std::function<bool()> nextReady_;
  bool driving_ = false;
  /// Made anew for each drive, so that nothing one drive posted reaches the next.
  std::unique_ptr<QObject> context_;
};

/// Watches a window for being blocked by modal windows: whether it is now, and whether it has
/// been let go at any moment since the watch began.
class BlockWatch : public QObject {
public:
  explicit BlockWatch(QWidget& window);
  bool Blocked() const { return blocked_; }
  bool EverUnblocked() const { return everUnblocked_; }
  /// Watches anew from now on.
  void Restart() { everUnblocked_ = false; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  bool blocked_ = false;
  bool everUnblocked_ = false;
};

} // namespace uitest
