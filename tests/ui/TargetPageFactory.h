#pragma once

#include "ui/pages/SessionPageFactory.h"
#include "ui/wizard/WizardDlg.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TConvertSession;

namespace uitest {

/// A page standing in for one the target pages do not depend on: it stores nothing, or what the
/// test tells it to store on Next.
class StandInPage : public TWizardDlg {
public:
  explicit StandInPage(std::string className) : ClassName(std::move(className)) {}

  void LoadFromSession() override {}
  void SaveToSession() override {
    if (OnSave) OnSave(*Session);
  }

  const std::string ClassName;
  std::function<void(TConvertSession&)> OnSave;
  /// Runs each time the page has become visible.
  std::function<void(StandInPage&)> OnActivate;

protected:
  void FormActivate() override {
    if (OnActivate) OnActivate(*this);
  }
};

/// The real target pages and viewer, with stand-in pages for every other step: the source pages
/// point the session's source at what SourceSave stores, as a source page's Next does. Published
/// process-wide while it lives.
class TargetPageFactory : public TDBToDBSessionPageFactory {
public:
  TargetPageFactory();
  ~TargetPageFactory() override;
  TargetPageFactory(const TargetPageFactory&) = delete;
  TargetPageFactory& operator=(const TargetPageFactory&) = delete;

  /// What the source page stores on Next.
  std::function<void(TConvertSession&)> SourceSave;
  /// What the source page does once it is visible.
  std::function<void(StandInPage&)> SourceActivate;

  std::unique_ptr<TWizardDlg> NewItemMapDlg() const override;
  std::unique_ptr<TWizardDlg> NewOpenUrlDlg(const std::string& sourceType) const override;

protected:
  std::unique_ptr<TWizardDlg> CreatePreviewSummaryDlg() const override;
  std::unique_ptr<TWizardDlg> CreateSimpleSummaryDlg() const override;
  std::unique_ptr<TWizardDlg> CreateOutputDlg() const override;
  std::unique_ptr<TWizardDlg> CreateOutputAllDlg() const override;
  std::unique_ptr<TWizardDlg> CreateSelectSourceDBSchemaDlg() const override;
  std::unique_ptr<TWizardDlg> CreateOpenTableDlg() const override;
  std::unique_ptr<TWizardDlg> CreateOpenQueryDlg() const override;

private:
  std::unique_ptr<TWizardDlg> Pass(const std::string& className) const;
  std::unique_ptr<TWizardDlg> Source(const std::string& className) const;
};

/// Points a table source (the current one of a set too, whose choice becomes tables) at table.
void StoreSourceTables(TConvertSession& session, const std::vector<std::string>& tables);

} // namespace uitest
