#include "ui/tasks/ConvertWizard.h"

#include "base/log/Log.h"
#include "base/log/Logger.h"
#include "convert/options/ConvertTypeOptions.h"
#include "convert/session/ConvertSessionObjectFactory.h"
#include "convert/task/ConvertSession.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Files.h"
#include "ui/pages/SessionPageFactory.h"
#include "ui/published/PublishedSessionObjects.h"
#include "ui/wizard/WizardDlg.h"
#include "ui/wizard/WizardTree.h"

#include <QComboBox>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

/// Room left around a wizard for the window's frame and the desktop's panels.
const QMargins kScreenMargins(24, 32, 24, 32);
/// The width a list of names asks for, in characters, whatever names it holds.
constexpr int kComboCharacters = 24;

/// Lists of names ask for a width of their own, not for their longest name: a long table or
/// schema name would widen the wizard beyond the screen.
void KeepNameListsNarrow(QWidget& page) {
  for (QComboBox* combo : page.findChildren<QComboBox*>()) {
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(std::max(combo->minimumContentsLength(), kComboCharacters));
  }
}

/// The size a page asks for with its controls laid out: controls that have never been shown take
/// no room in a layout, so the page is laid out once unseen.
QSize LaidOutSize(QWidget& page) {
  const Qt::WindowModality modality = page.windowModality();
  page.setWindowModality(Qt::NonModal);
  page.setAttribute(Qt::WA_DontShowOnScreen, true);
  page.show();
  page.layout()->activate();
  const QSize size = page.sizeHint().expandedTo(page.minimumSizeHint());
  page.hide();
  page.setAttribute(Qt::WA_DontShowOnScreen, false);
  page.setWindowModality(modality);
  return size;
}

} // namespace

TConvertWizard::TPublishedOptions::TPublishedOptions(TConvertTypeOptions* options) {
  CurrentConvertTypeOptions = options;
}

TConvertWizard::TPublishedOptions::~TPublishedOptions() { CurrentConvertTypeOptions = nullptr; }

TConvertWizard::TConvertWizard(std::unique_ptr<TConvertTypeOptions> options)
    : ConvertTypeOptions(options.get()), Factory(&PublishedSessionObjectFactory()),
      PageFactory(&PublishedSessionPageFactory()), FSession(Factory->NewSession(std::move(options))),
      FPublished(ConvertTypeOptions) {}

TConvertWizard::~TConvertWizard() {
  for (const auto& page : FPages) {
    page->OnNext = nullptr;
    page->OnBack = nullptr;
    page->OnCloseWizard = nullptr;
  }
  FPages.clear();
}

void TConvertWizard::Build() {
  CreateStepNames();
  CreateDialogs();
  for (int i = 0; i < static_cast<int>(FPages.size()); ++i) {
    TWizardDlg& page = *FPages[static_cast<std::size_t>(i)];
    page.OnNext = [this](TWizardDlg& sender) { DoNext(sender); };
    page.OnBack = [this](TWizardDlg& sender) { DoBack(sender); };
    page.OnCloseWizard = [this](TWizardDlg& sender) { DoCloseWizard(sender); };
    page.Session = FSession.get();
    page.SetSteps(StepNames, i);
  }
}

TWizardDlg& TConvertWizard::AddPage(std::unique_ptr<TWizardDlg> page) {
  FPages.push_back(std::move(page));
  return *FPages.back();
}

void TConvertWizard::SetMainForm(QWidget* mainForm) {
  FMainForm = mainForm ? mainForm->window() : nullptr;
  if (!FMainForm) return;
  QWindow* parent = FMainForm->windowHandle();
  if (!parent) return;
  for (const auto& page : FPages) {
    page->winId();
    page->windowHandle()->setTransientParent(parent);
  }
}

void TConvertWizard::Run() {
  FromSession = false;
  Start();
}

void TConvertWizard::RunFromSessionFile(const std::string& fileName) {
  TLog::GetDefaultLogger().Debug("Load session file: " + fileName);
  // Loading a file that is not there would give a session of defaults.
  if (!rtl::FileExists(fileName)) throw rtl::EIOError("session file: " + fileName + " not exists.");
  rtl::ReadFileBytes(fileName);
  FSession->LoadFromFile(fileName);
  FromSession = true;
  Start();
}

void TConvertWizard::FitPages(const QScreen* screen) {
  // The largest size a page asks for, within the screen, so that no page changes it.
  QSize size;
  for (const auto& page : FPages) {
    KeepNameListsNarrow(*page);
    size = size.expandedTo(page->size()).expandedTo(LaidOutSize(*page));
  }
  if (screen) size = size.boundedTo(screen->availableGeometry().marginsRemoved(kScreenMargins).size());
  for (const auto& page : FPages) page->resize(size);
}

void TConvertWizard::Start() {
  TWizardDlg& first = *FPages.front();
  const QScreen* screen = FMainForm ? FMainForm->screen() : QGuiApplication::primaryScreen();
  FitPages(screen);
  if (screen) first.move(screen->availableGeometry().center() - first.rect().center());
  FEnded = false;
  first.Start(FromSession);
  if (FEnded) return;
  QEventLoop loop;
  FLoop = &loop;
  loop.exec();
  FLoop = nullptr;
}

int TConvertWizard::IndexOf(const TWizardDlg& page) const {
  for (std::size_t i = 0; i < FPages.size(); ++i)
    if (FPages[i].get() == &page) return static_cast<int>(i);
  return -1;
}

void TConvertWizard::DoNext(TWizardDlg& sender) { Move(sender, 1); }

void TConvertWizard::DoBack(TWizardDlg& sender) { Move(sender, -1); }

void TConvertWizard::Move(TWizardDlg& sender, int step) {
  const int index = IndexOf(sender);
  const int target = index + step;
  if (index < 0 || target < 0 || target >= static_cast<int>(FPages.size())) return;
  TWizardDlg& page = *FPages[static_cast<std::size_t>(target)];
  try {
    page.ShowPage(step < 0, FromSession, sender);
  } catch (...) {
    // The sender stays the page the user works on.
    page.hide();
    sender.WizardTree->SetItemIndex(index);
    sender.raise();
    sender.activateWindow();
    throw;
  }
  sender.hide();
}

void TConvertWizard::DoCloseWizard(TWizardDlg&) {
  if (Closing) return;
  Closing = true;
  for (const auto& page : FPages) page->hide();
  Closing = false;
  FEnded = true;
  if (FLoop) FLoop->quit();
}
