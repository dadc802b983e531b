#pragma once

#include "platform/rtl/StringList.h"

#include <memory>
#include <string>
#include <vector>

class QEventLoop;
class QScreen;
class QWidget;
class TConvertSession;
class TConvertSessionObjectFactory;
class TConvertSessionPageFactory;
class TConvertTypeOptions;
class TWizardDlg;

/// Leads a task through its pages, which share one session. One event loop runs the whole
/// wizard: Next and Back hide one page and show the other, and Cancel or a close on any page
/// ends it. The shapes decide the pages and their step names.
///
/// Freeing the wizard frees the pages first (their events taken off them), then withdraws the
/// published convert-type options, then frees the session that owns them.
class TConvertWizard {
public:
  virtual ~TConvertWizard();
  TConvertWizard(const TConvertWizard&) = delete;
  TConvertWizard& operator=(const TConvertWizard&) = delete;

  /// Shows the first page and returns once the wizard has ended. When the first page fails to
  /// load, raises and shows nothing.
  void Run();
  /// Loads the session from fileName first; a missing or unreadable file raises before any page.
  void RunFromSessionFile(const std::string& fileName);
  /// The window the pages block and stay on top of; may be null.
  void SetMainForm(QWidget* mainForm);

  bool Closing = false;
  /// Owned by the session.
  TConvertTypeOptions* ConvertTypeOptions;
  TConvertSessionObjectFactory* Factory;
  const TConvertSessionPageFactory* PageFactory;
  rtl::StringList StepNames;
  bool FromSession = false;

  TConvertSession& Session() const { return *FSession; }

protected:
  /// The session is made from options by the published session object factory; the pages come
  /// from the published page factory.
  explicit TConvertWizard(std::unique_ptr<TConvertTypeOptions> options);

  /// Step names, pages and their wiring; the shapes call it at the end of their construction.
  void Build();
  virtual void CreateDialogs() = 0;
  virtual void CreateStepNames() = 0;
  /// Appends page to the pages and returns it.
  TWizardDlg& AddPage(std::unique_ptr<TWizardDlg> page);

  void DoNext(TWizardDlg& sender);
  void DoBack(TWizardDlg& sender);
  void DoCloseWizard(TWizardDlg& sender);

private:
  /// Clears the published convert-type options when the wizard ends, however it ends.
  struct TPublishedOptions {
    explicit TPublishedOptions(TConvertTypeOptions* options);
    ~TPublishedOptions();
    TPublishedOptions(const TPublishedOptions&) = delete;
    TPublishedOptions& operator=(const TPublishedOptions&) = delete;
  };

  void Start();
  /// Gives every page one size: the largest any page asks for, within the screen.
  void FitPages(const QScreen* screen);
  void Move(TWizardDlg& sender, int step);
  int IndexOf(const TWizardDlg& page) const;

  std::unique_ptr<TConvertSession> FSession;
  TPublishedOptions FPublished;
  std::vector<std::unique_ptr<TWizardDlg>> FPages;
  QWidget* FMainForm = nullptr;
  QEventLoop* FLoop = nullptr;
  bool FEnded = false;
};
