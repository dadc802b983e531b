/*
 * Implements the page factories. The base class chooses the summary and output pages by convert
 * type and makes the item-map and URL pages. The database-to-database subclass chooses the pages
 * for tables, table sets and queries. Each choice ends in a protected virtual Create method, so a
 * subclass can replace one page class without repeating the choice. An unsupported type raises an
 * internal error that carries the options' text.
 */
#include "ui/pages/SessionPageFactory.h"

#include "convert/options/ConvertTypeOptions.h"
#include "convert/session/ConvertSessionObjectFactory.h"
#include "platform/rtl/Exception.h"
#include "ui/pages/DestDataViewer.h"
#include "ui/pages/ItemMapDlg.h"
#include "ui/pages/OpenQueryDlg.h"
#include "ui/pages/OpenTableDlg.h"
#include "ui/pages/OpenUrlDlg.h"
#include "ui/pages/OutputAllDlg.h"
#include "ui/pages/OutputDlg.h"
#include "ui/pages/PreviewSummaryDlg.h"
#include "ui/pages/SelectDestDBSchemaDlg.h"
#include "ui/pages/SelectSourceDBSchemaDlg.h"
#include "ui/pages/SetTableDlg.h"
#include "ui/pages/SimpleSummaryDlg.h"
#include "ui/pages/TableDestDataViewer.h"
#include "ui/wizard/WizardDlg.h"

// The pointer is global and not owned, and it is null until a factory is published.
TConvertSessionPageFactory* CurrentSessionPageFactory = nullptr;

TConvertSessionPageFactory& PublishedSessionPageFactory() {
  // An unpublished factory raises instead of returning a null reference.
  if (!CurrentSessionPageFactory) throw rtl::EInternalError("No session page factory is published");
  return *CurrentSessionPageFactory;
}

std::unique_ptr<TWizardDlg> TConvertSessionPageFactory::NewSummaryDlg(const TConvertTypeOptions& options) const {
  // The comparison is an exact string match; for example, DestType "TableSet" gets the simple
  // summary page.
  return options.DestType == "Table" ? CreatePreviewSummaryDlg() : CreateSimpleSummaryDlg();
}

std::unique_ptr<TWizardDlg> TConvertSessionPageFactory::NewOutputDlg(const TConvertTypeOptions& options) const {
  // Is1To1 alone picks the run page; any task that is not one-to-one gets the multi-item page.
  return options.Is1To1() ? CreateOutputDlg() : CreateOutputAllDlg();
}

std::unique_ptr<TWizardDlg> TConvertSessionPageFactory::NewItemMapDlg() const {
  return std::make_unique<TItemMapDlg>();
}

std::unique_ptr<TWizardDlg> TConvertSessionPageFactory::NewOpenUrlDlg(const std::string& sourceType) const {
  return std::make_unique<TOpenUrlDlg>(sourceType);
}

std::unique_ptr<TWizardDlg> TConvertSessionPageFactory::CreatePreviewSummaryDlg() const {
  return std::make_unique<TPreviewSummaryDlg>();
}

std::unique_ptr<TWizardDlg> TConvertSessionPageFactory::CreateSimpleSummaryDlg() const {
  return std::make_unique<TSimpleSummaryDlg>();
}

std::unique_ptr<TWizardDlg> TConvertSessionPageFactory::CreateOutputDlg() const {
  return std::make_unique<TOutputDlg>();
}

std::unique_ptr<TWizardDlg> TConvertSessionPageFactory::CreateOutputAllDlg() const {
  return std::make_unique<TOutputAllDlg>();
}

bool TConvertSessionPageFactory::IsFileItemType(const std::string& itemType) const {
  // The check is delegated to the engine factory's static test, so the windows and the engine
  // classify item types the same way.
  return TConvertSessionObjectFactory::IsFileItemType(itemType);
}

namespace {

// [[noreturn]] lets each New method end with this call and no return after it. For example,
// "NewSourceSetDlg" raises "TDBToDBSessionObjectFactory.NewSourceSetDlg Error: " followed by
// options.AsString().
[[noreturn]] void RaiseNoPage(const char* operation, const TConvertTypeOptions& options) {
  throw rtl::EInternalError(std::string("TDBToDBSessionObjectFactory.") + operation + " Error: " + options.AsString());
}

} // namespace

std::unique_ptr<TWizardDlg> TDBToDBSessionPageFactory::NewSourceSetDlg(const TConvertTypeOptions& options) const {
  // Only a source type of exactly "TableSet" has a page; any other type raises.
  if (options.SourceType == "TableSet") return CreateSelectSourceDBSchemaDlg();
  RaiseNoPage("NewSourceSetDlg", options);
}

std::unique_ptr<TWizardDlg> TDBToDBSessionPageFactory::NewDestSetDlg(const TConvertTypeOptions& options) const {
  if (options.DestType == "TableSet") return CreateSelectDestDBSchemaDlg();
  RaiseNoPage("NewDestSetDlg", options);
}

std::unique_ptr<TWizardDlg> TDBToDBSessionPageFactory::NewOpenSourceDlg(const TConvertTypeOptions& options) const {
  // The comparisons use the type after StripSetSuffix; a type other than "Table" or "Query"
  // raises.
  const std::string type = StripSetSuffix(options.SourceType);
  if (type == "Table") return CreateOpenTableDlg();
  if (type == "Query") return CreateOpenQueryDlg();
  RaiseNoPage("NewOpenSourceDlg", options);
}

std::unique_ptr<TWizardDlg> TDBToDBSessionPageFactory::NewSetTargetDlg(const TConvertTypeOptions& options) const {
  if (StripSetSuffix(options.DestType) == "Table") return CreateSetTableDlg();
  RaiseNoPage("NewSetTargetDlg", options);
}

std::unique_ptr<TDestDataViewer> TDBToDBSessionPageFactory::NewDestDataViewer(const std::string& destType) const {
  if (StripSetSuffix(destType) == "Table") return CreateTableDestDataViewer();
  // This method takes a bare type string instead of options, so it throws its own message rather
  // than calling RaiseNoPage.
  throw rtl::EInternalError("TDBToDBSessionObjectFactory.NewDestDataViewerError DestType: " + destType);
}

std::unique_ptr<TWizardDlg> TDBToDBSessionPageFactory::CreateSelectDestDBSchemaDlg() const {
  return std::make_unique<TSelectDestDBSchemaDlg>();
}

std::unique_ptr<TWizardDlg> TDBToDBSessionPageFactory::CreateSetTableDlg() const {
  return std::make_unique<TSetTableDlg>();
}

std::unique_ptr<TDestDataViewer> TDBToDBSessionPageFactory::CreateTableDestDataViewer() const {
  return std::make_unique<TTableDestDataViewer>();
}

std::unique_ptr<TWizardDlg> TDBToDBSessionPageFactory::CreateSelectSourceDBSchemaDlg() const {
  return std::make_unique<TSelectSourceDBSchemaDlg>();
}

std::unique_ptr<TWizardDlg> TDBToDBSessionPageFactory::CreateOpenTableDlg() const {
  return std::make_unique<TOpenTableDlg>();
}

std::unique_ptr<TWizardDlg> TDBToDBSessionPageFactory::CreateOpenQueryDlg() const {
  return std::make_unique<TOpenQueryDlg>();
}
