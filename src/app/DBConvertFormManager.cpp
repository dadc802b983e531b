/*
 * Opens SQL child windows for the source or target side and keeps track of them. Every public
 * Open... call goes through OpenSqlFile or OpenTableData to OpenForm, which works in a fixed
 * order: it looks up the side's factory in the global store, then has the pager add the window,
 * drops entries whose window has closed, records the new window with its factory, binds the window
 * to that factory, and only then runs the fill step. The recorded pairs are what IsRunning and
 * StopRunning walk, so a running state can be asked per side, by factory pointer, or for all
 * windows.
 */
#include "app/DBConvertFormManager.h"

#include "base/text/InputFiles.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Files.h"
#include "ui/data/DataCellText.h"
#include "ui/published/DBGlobalStore.h"
#include "ui/sql/SqlForm.h"

#include <QAction>

#include <algorithm>

// Throws before any window exists when the side's global factory is null, so a side that is not
// set up never gets a half-made window.
TDBObjectFactory& TDBConvertFormManager::SideFactory(TSide side) {
  TDBObjectFactory* factory =
      side == TSide::Source ? TDBGlobalStore::SourceDBObjectFactory : TDBGlobalStore::TargetDBObjectFactory;
  if (!factory) throw rtl::EUsageError("TDBConvertFormManager", "no database object factory");
  return *factory;
}

TSqlForm* TDBConvertFormManager::OpenForm(TSide side, const std::string& caption,
                                          const std::function<void(TSqlForm&)>& fill) {
  TDBObjectFactory& factory = SideFactory(side);
  // A caption may hold a name read from a database: its line breaks and tabs show as marks.
  TSqlForm* form = Pager().AddForm<TSqlForm>(PlainCellText(caption));
  // When the pager makes no window, nothing is recorded, bound or filled.
  if (!form) return nullptr;
  // A closed window's QPointer has gone null; pruning here keeps the list from growing with every
  // window opened and closed.
  std::erase_if(FSqlForms, [](const auto& entry) { return entry.first.isNull(); });
  FSqlForms.emplace_back(form, &factory);
  // The helper is set before fill runs, so loading a file or running SQL already uses this side's
  // connection.
  form->SetHelper(factory);
  fill(*form);
  return form;
}

TSqlForm* TDBConvertFormManager::OpenSourceQuery(const std::string& prefix) {
  return OpenForm(TSide::Source, prefix + " Query", [](TSqlForm&) {});
}

TSqlForm* TDBConvertFormManager::OpenTargetQuery(const std::string& prefix) {
  return OpenForm(TSide::Target, prefix + " Query", [](TSqlForm&) {});
}

TSqlForm* TDBConvertFormManager::OpenSqlFile(TSide side, const std::string& fileName, const std::string& prefix) {
  // A file the window would refuse opens no window.
  CheckInputFile("SQL file", fileName);
  // Example: prefix "Source X:" and file "/tmp/a.sql" give the caption "Source X: a.sql".
  return OpenForm(side, prefix + " " + rtl::ExtractFileName(fileName),
                  [&](TSqlForm& form) { form.LoadSqlFile(fileName); });
}

TSqlForm* TDBConvertFormManager::OpenTableData(TSide side, const std::string& sql, const std::string& prefix) {
  return OpenForm(side, prefix + " " + sql, [&](TSqlForm& form) {
    form.SetSql(sql);
    // SetSql must come before Run, so the window executes this statement at once.
    form.Run();
  });
}

TSqlForm* TDBConvertFormManager::OpenSourceSqlFile(const std::string& fileName, const std::string& prefix) {
  return OpenSqlFile(TSide::Source, fileName, prefix);
}

TSqlForm* TDBConvertFormManager::OpenTargetSqlFile(const std::string& fileName, const std::string& prefix) {
  return OpenSqlFile(TSide::Target, fileName, prefix);
}

TSqlForm* TDBConvertFormManager::OpenSourceTableData(const std::string& sql, const std::string& prefix) {
  return OpenTableData(TSide::Source, sql, prefix);
}

TSqlForm* TDBConvertFormManager::OpenTargetTableData(const std::string& sql, const std::string& prefix) {
  return OpenTableData(TSide::Target, sql, prefix);
}

// Sides are told apart by factory address, the same pointer OpenForm stored with each window.
bool TDBConvertFormManager::IsRunning(const TDBObjectFactory* side) const {
  return std::any_of(FSqlForms.begin(), FSqlForms.end(), [side](const auto& entry) {
    return !entry.first.isNull() && entry.second == side && entry.first->Running();
  });
}

bool TDBConvertFormManager::IsRunning() const {
  return std::any_of(FSqlForms.begin(), FSqlForms.end(),
                     [](const auto& entry) { return !entry.first.isNull() && entry.first->Running(); });
}

void TDBConvertFormManager::StopRunning() {
  for (const auto& [form, side] : FSqlForms)
    if (!form.isNull() && form->Running()) form->actPause().trigger();
}
