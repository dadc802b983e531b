#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class FieldDataLink;
class QTabWidget;
class TDBViewForm;

/// Makes the view pages of a field edit form and knows the current one.
class TDBViewFormSelector {
public:
  virtual ~TDBViewFormSelector() = default;

  virtual int DefaultPageIndex() const = 0;
  virtual void CreateViewForms() = 0;
  /// Called between unbinding and binding the current view; nothing by default.
  virtual void BeforeBind() {}
  /// Hands a change the current view still holds to the data link.
  virtual void ApplyCurrent();

  void SetPageControl(QTabWidget* pageControl) { PageControl = pageControl; }
  void SetDataLink(FieldDataLink* link) { DataLink = link; }
  /// A new tab holding the view made by create; the tab's caption is the view's.
  void AddViewForm(int imageIndex, const std::function<std::unique_ptr<TDBViewForm>()>& create);
  TDBViewForm* GetCurrentForm() const;

protected:
  QTabWidget* PageControl = nullptr;
  /// Caption and view of every page; the views belong to their tabs.
  std::vector<std::pair<QString, TDBViewForm*>> Forms;
  FieldDataLink* DataLink = nullptr;
};

/// One "Text" page.
class TStringDBViewFormSelector : public TDBViewFormSelector {
public:
  int DefaultPageIndex() const override { return 0; }
  void CreateViewForms() override;
};

/// One "DateTime" page.
class TDateDBViewFormSelector : public TDBViewFormSelector {
public:
  int DefaultPageIndex() const override { return 0; }
  void CreateViewForms() override;
};
