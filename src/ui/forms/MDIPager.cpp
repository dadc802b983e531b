/*
 * Hosts each child form in a sheet widget that becomes one tab of the page control. AddSheet
 * builds the sheet, asks the factory for the form, and adds the tab only when the form was built.
 * RequestTabMenu records the right-clicked tab in FClickedIndex, and the menu's Close and Rename
 * actions work on that index. Closing asks the form first and frees the sheet only when the form
 * agrees.
 */
#include "ui/forms/MDIPager.h"

#include "base/AppConfigUtils.h"
#include "base/log/Log.h"
#include "base/log/Logger.h"
#include "platform/rtl/Convert.h"
#include "ui/forms/GuardedSlot.h"
#include "ui/forms/Prompter.h"
#include "ui/forms/TabRenameDlg.h"

#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

/// A tab shows "&" as a mnemonic; doubled it shows as itself.
QString PlainTabText(const std::string& text) {
  // Example: "A&B" is shown as "A&&B", so the tab reads "A&B" with no mnemonic; TabCaption undoes
  // this.
  return QString::fromStdString(text).replace(QLatin1Char('&'), QLatin1String("&&"));
}

std::string FormCreateErrorText(const std::string& reason) {
  // With no support address set, the heading carries no mail request.
  const std::string address = ReadAppSetting(kSupportAddressSetting);
  const std::string head =
      address.empty() ? "Form create error!" : "Form create error, please send mail to " + address + "!";
  return head + rtl::CRLF + reason;
}

} // namespace

// The menu is parented to the owner form and goes with it; the rename dialog belongs to this
// pager.
TMDIPager::TMDIPager(QWidget& ownerForm, QTabWidget& pageControl)
    : FPageControl(pageControl), FTabMenu(new QMenu(&ownerForm)),
      FCloseItem(FTabMenu->addAction(QStringLiteral("Close"))),
      FRenameItem(FTabMenu->addAction(QStringLiteral("Rename"))), FRenameDlg(std::make_unique<TTabRenameDlg>()) {
  QTabBar& bar = *FPageControl.tabBar();
  bar.setContextMenuPolicy(Qt::CustomContextMenu);
  connect(&bar, &QTabBar::customContextMenuRequested, this, &TMDIPager::RequestTabMenu);
  // The actions act on the index recorded at the last menu request, not on whatever tab is current
  // when they fire.
  connect(FCloseItem, &QAction::triggered, this, [this] { RunGuarded([this] { CloseTab(FClickedIndex); }); });
  connect(FRenameItem, &QAction::triggered, this, [this] { RunGuarded([this] { RenameTab(FClickedIndex); }); });
}

TMDIPager::~TMDIPager() = default;

void TMDIPager::RequestTabMenu(const QPoint& pos) {
  QTabBar& bar = *FPageControl.tabBar();
  const int index = bar.tabAt(pos);
  // A request beside the tabs leaves both FClickedIndex and the menu untouched.
  if (index < 0) return;
  FClickedIndex = index;
  FPageControl.setCurrentIndex(index);
  FTabMenu->popup(bar.mapToGlobal(pos));
}

QWidget* TMDIPager::AddSheet(const std::string& caption, const std::function<QWidget*(QWidget& sheet)>& create) {
  // The sheet is held by unique_ptr, so a factory that throws leaves nothing behind.
  auto sheet = std::make_unique<QWidget>();
  // The first sheet is named "TabSheet1", the next "TabSheet2", and so on.
  sheet->setObjectName(QStringLiteral("TabSheet%1").arg(++FSheetCounter));
  auto* layout = new QVBoxLayout(sheet.get());
  layout->setContentsMargins(0, 0, 0, 0);
  QWidget* form = nullptr;
  try {
    form = create(*sheet);
  } catch (const std::exception& e) {
    TLog::GetDefaultLogger().Error("Cannot create the form \"" + caption + "\": " + e.what());
    GetPrompter().ShowMessage(TMessageKind::Error, FormCreateErrorText(e.what()));
    return nullptr;
  }
  // A dialog class would open its own window; in a tab it is a plain child.
  form->setWindowFlags(Qt::Widget);
  layout->addWidget(form);
  // The tab widget takes the sheet over here, and the unique_ptr lets go of it.
  const int index = FPageControl.addTab(sheet.release(), PlainTabText(rtl::Trim(caption)));
  FPageControl.setCurrentIndex(index);
  form->show();
  return form;
}

QWidget* TMDIPager::FormOf(int index) const {
  QWidget* sheet = FPageControl.widget(index);
  // A sheet without a layout or layout items has no form, which gives null.
  if (!sheet || !sheet->layout() || sheet->layout()->count() == 0) return nullptr;
  return sheet->layout()->itemAt(0)->widget();
}

void TMDIPager::SetActiveIndex(int index) { FPageControl.setCurrentIndex(index); }

bool TMDIPager::CloseAllForms() {
  for (int index = FPageControl.count() - 1; index >= 0; --index)
    if (!CloseTab(index)) return false;
  return true;
}

bool TMDIPager::CloseTab(int index) {
  QWidget* sheet = FPageControl.widget(index);
  if (!sheet) return false;
  // Shown first: a form that asks before it closes asks about the tab in view.
  FPageControl.setCurrentIndex(index);
  // A form whose close returns false keeps its tab.
  if (QWidget* form = FormOf(index); form && !form->close()) return false;
  FPageControl.removeTab(index);
  // removeTab does not delete the page, so the sheet, and the form in it, is freed here.
  delete sheet;
  return true;
}

void TMDIPager::RenameTab(int index) {
  if (index < 0 || index >= FPageControl.count()) return;
  std::string newName;
  // A blank new name is ignored, so the caption stays as it was.
  if (FRenameDlg->Execute(TabCaption(index), newName) && !rtl::Trim(newName).empty()) SetTabCaption(index, newName);
}

std::string TMDIPager::TabCaption(int index) const {
  return FPageControl.tabText(index).replace(QLatin1String("&&"), QLatin1String("&")).toStdString();
}

void TMDIPager::SetTabCaption(int index, const std::string& caption) {
  FPageControl.setTabText(index, PlainTabText(caption));
}
