#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <string>

class QAction;
class QMenu;
class QPoint;
class QTabWidget;
class QWidget;
class TTabRenameDlg;

/// Shows child windows as tabs of a page control, each tab owning its form, with a tab menu
/// "Close" and "Rename" that opens only over a tab.
class TMDIPager : public QObject {
  Q_OBJECT

public:
  TMDIPager(QWidget& ownerForm, QTabWidget& pageControl);
  ~TMDIPager() override;

  /// Creates a TForm in a new tab under caption (without its outer blanks) and shows it. A form
  /// that fails to construct leaves no tab: the error is logged and shown, and the result is null.
  template <class TForm>
  TForm* AddForm(const std::string& caption) {
    return static_cast<TForm*>(AddSheet(caption, [](QWidget& sheet) -> QWidget* { return new TForm(&sheet); }));
  }
  void SetActiveIndex(int index);
  /// Closes the tabs from the last to the first; stops with false at a form that refuses.
  bool CloseAllForms();
  /// Asks the tab's form to close; when it agrees, the tab goes and frees the form.
  bool CloseTab(int index);
  /// Runs the rename dialog for the tab; a blank new name keeps the old one.
  void RenameTab(int index);
  /// The tab's caption as shown, "&" included.
  std::string TabCaption(int index) const;
  void SetTabCaption(int index, const std::string& caption);

  QTabWidget& PageControl() const { return FPageControl; }
  QMenu& TabMenu() const { return *FTabMenu; }
  QAction* CloseAction() const { return FCloseItem; }
  TTabRenameDlg& RenameDialog() const { return *FRenameDlg; }
  /// The tab under the mouse at the last menu request; -1 before any.
  int ClickedIndex() const { return FClickedIndex; }
  /// The menu request at pos, in the tab bar's coordinates: over a tab it selects that tab and
  /// opens the menu; beside the tabs nothing happens.
  void RequestTabMenu(const QPoint& pos);

private:
  QWidget* AddSheet(const std::string& caption, const std::function<QWidget*(QWidget& sheet)>& create);
  QWidget* FormOf(int index) const;

  QTabWidget& FPageControl;
  QMenu* FTabMenu;
  QAction* FCloseItem;
  QAction* FRenameItem;
  std::unique_ptr<TTabRenameDlg> FRenameDlg;
  int FClickedIndex = -1;
  /// Numbers the sheets' names; never goes back, so no two sheets ever share a name.
  int FSheetCounter = 0;
};
