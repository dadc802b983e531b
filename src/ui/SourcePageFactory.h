#pragma once

#include "ui/SessionPageFactory.h"

/// The database-to-database page choices with the real source pages: the source-set page, the
/// table page and the query page. The destination pages come from a subclass.
class TDBToDBSourcePageFactory : public TDBToDBSessionPageFactory {
protected:
  std::unique_ptr<TWizardDlg> CreateSelectSourceDBSchemaDlg() const override;
  std::unique_ptr<TWizardDlg> CreateOpenTableDlg() const override;
  std::unique_ptr<TWizardDlg> CreateOpenQueryDlg() const override;
};
