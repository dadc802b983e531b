/*
 * Supplies the source-side wizard pages for database-to-database sessions; each call returns a new
 * dialog of the matching page type, owned by the caller.
 */
#include "ui/SourcePageFactory.h"

#include "ui/OpenQueryDlg.h"
#include "ui/OpenTableDlg.h"
#include "ui/SelectSourceDBSchemaDlg.h"

std::unique_ptr<TWizardDlg> TDBToDBSourcePageFactory::CreateSelectSourceDBSchemaDlg() const {
  return std::make_unique<TSelectSourceDBSchemaDlg>();
}

std::unique_ptr<TWizardDlg> TDBToDBSourcePageFactory::CreateOpenTableDlg() const {
  return std::make_unique<TOpenTableDlg>();
}

std::unique_ptr<TWizardDlg> TDBToDBSourcePageFactory::CreateOpenQueryDlg() const {
  return std::make_unique<TOpenQueryDlg>();
}
