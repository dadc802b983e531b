#pragma once

#include "ui/pages/SessionPageFactory.h"
#include "ui/wizard/WizardDlg.h"

#include <functional>
#include <string>

namespace uitest {

/// A page that only stands in a wizard: it loads and saves nothing, and tells when it is
/// entered. Its object name is its class name.
class PassPage : public TWizardDlg {
public:
  explicit PassPage(const std::string& className);

  std::function<void(TWizardDlg&)> OnLoad;

  void LoadFromSession() override;
  void SaveToSession() override {}
};

/// The real source pages with pass pages for every other step; published while it lives.
class SourcePagesFactory : public TDBToDBSessionPageFactory {
public:
  SourcePagesFactory();
  ~SourcePagesFactory() override;
  SourcePagesFactory(const SourcePagesFactory&) = delete;
  SourcePagesFactory& operator=(const SourcePagesFactory&) = delete;

  /// Runs when a pass page is entered going forward.
  std::function<void(TWizardDlg&)> OnPassLoad;

  std::unique_ptr<TWizardDlg> NewItemMapDlg() const override { return Pass("TItemMapDlg"); }
  std::unique_ptr<TWizardDlg> NewOpenUrlDlg(const std::string&) const override { return Pass("TOpenUrlDlg"); }

protected:
  std::unique_ptr<TWizardDlg> CreatePreviewSummaryDlg() const override { return Pass("TPreviewSummaryDlg"); }
  std::unique_ptr<TWizardDlg> CreateSimpleSummaryDlg() const override { return Pass("TSimpleSummaryDlg"); }
  std::unique_ptr<TWizardDlg> CreateOutputDlg() const override { return Pass("TOutputDlg"); }
  std::unique_ptr<TWizardDlg> CreateOutputAllDlg() const override { return Pass("TOutputAllDlg"); }
  std::unique_ptr<TWizardDlg> CreateSelectDestDBSchemaDlg() const override { return Pass("TSelectDestDBSchemaDlg"); }
  std::unique_ptr<TWizardDlg> CreateSetTableDlg() const override { return Pass("TSetTableDlg"); }
  std::unique_ptr<TDestDataViewer> CreateTableDestDataViewer() const override;

private:
  std::unique_ptr<TWizardDlg> Pass(const std::string& className) const;
};

/// The class a wizard page is checked against: a pass page's name, else its Qt class.
std::string PageClass(const TWizardDlg& page);

} // namespace uitest
