/*
 * Builds wizard pages for tests of the target pages, where every other step is a StandInPage.
 * Summary, output, item map and URL steps are plain StandInPages. The source steps are
 * StandInPages whose save and activation forward to the factory's SourceSave and SourceActivate.
 * The factory is CurrentSessionPageFactory from construction to destruction. StoreSourceTables
 * points a session's table source, and a set's chosen items, at the given tables.
 */
#include "TargetPageFactory.h"

#include "convert/source/NItemSourceSetOptions.h"
#include "convert/source/SchemaChoiceOptions.h"
#include "convert/source/SourceSetOptions.h"
#include "convert/source/TableSourceOptions.h"
#include "convert/task/ConvertSession.h"

namespace uitest {

// Set here and cleared in the destructor, so the factory must outlive every wizard that uses it.
TargetPageFactory::TargetPageFactory() { CurrentSessionPageFactory = this; }

TargetPageFactory::~TargetPageFactory() { CurrentSessionPageFactory = nullptr; }

std::unique_ptr<TWizardDlg> TargetPageFactory::Pass(const std::string& className) const {
  return std::make_unique<StandInPage>(className);
}

std::unique_ptr<TWizardDlg> TargetPageFactory::Source(const std::string& className) const {
  auto page = std::make_unique<StandInPage>(className);
  // Both callbacks capture this and read SourceSave and SourceActivate only when they run. A test
  // may set or clear them between runs, and an empty function does nothing.
  page->OnSave = [this](TConvertSession& session) {
    if (SourceSave) SourceSave(session);
  };
  page->OnActivate = [this](StandInPage& self) {
    if (SourceActivate) SourceActivate(self);
  };
  return page;
}

// Target pages and the viewer are not overridden, so TDBToDBSessionPageFactory supplies them.
std::unique_ptr<TWizardDlg> TargetPageFactory::NewItemMapDlg() const { return Pass("TItemMapDlg"); }
std::unique_ptr<TWizardDlg> TargetPageFactory::NewOpenUrlDlg(const std::string&) const { return Pass("TOpenUrlDlg"); }
std::unique_ptr<TWizardDlg> TargetPageFactory::CreatePreviewSummaryDlg() const { return Pass("TPreviewSummaryDlg"); }
std::unique_ptr<TWizardDlg> TargetPageFactory::CreateSimpleSummaryDlg() const { return Pass("TSimpleSummaryDlg"); }
std::unique_ptr<TWizardDlg> TargetPageFactory::CreateOutputDlg() const { return Pass("TOutputDlg"); }
std::unique_ptr<TWizardDlg> TargetPageFactory::CreateOutputAllDlg() const { return Pass("TOutputAllDlg"); }
std::unique_ptr<TWizardDlg> TargetPageFactory::CreateSelectSourceDBSchemaDlg() const {
  return Source("TSelectSourceDBSchemaDlg");
}
std::unique_ptr<TWizardDlg> TargetPageFactory::CreateOpenTableDlg() const { return Source("TOpenTableDlg"); }
std::unique_ptr<TWizardDlg> TargetPageFactory::CreateOpenQueryDlg() const { return Source("TOpenQueryDlg"); }

void StoreSourceTables(TConvertSession& session, const std::vector<std::string>& tables) {
  TSourceSetOptions& sourceSet = *session.SourceSetOptions;
  // For a set source, the choice is stored and the set refreshed first, and only then is its
  // current table source set below.
  if (auto* set = dynamic_cast<TNItemSourceSetOptions*>(&sourceSet)) {
    auto& choice = dynamic_cast<TSchemaChoiceOptions&>(*set->ChoiceOptions);
    rtl::StringList names;
    for (const std::string& table : tables) names.Add(table);
    choice.SetSelectedItems(names);
    sourceSet.Refresh();
  }
  auto& source = dynamic_cast<TTableSourceOptions&>(*sourceSet.SourceOptions);
  // tables must not be empty, because front() gives the table name.
  source.SetTableName(tables.front());
  source.Refresh();
}

} // namespace uitest
