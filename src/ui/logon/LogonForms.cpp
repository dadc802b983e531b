/*
 * Picks the logon frame class by the logon's DBType, MySQL or SQLite, and raises an internal error
 * for any other kind. The SSH connection and option pointers are set before SetConnection, because
 * the frame's InitControls reads the option to fill its recent list.
 */
#include "ui/logon/LogonForms.h"

#include "base/DBKind.h"
#include "db/logon/DBLogon.h"
#include "platform/rtl/Exception.h"
#include "ui/logon/MysqlLogonForm.h"
#include "ui/logon/SqliteLogonForm.h"

std::unique_ptr<TDBLogonForm> CreateLogonForm(TDBLogon& logon, QWidget* parent) {
  std::unique_ptr<TDBLogonForm> form;
  if (logon.DBType == DBTypeMysql)
    form = std::make_unique<TMysqlLogonForm>(parent);
  else if (logon.DBType == DBTypeSqlite)
    form = std::make_unique<TSqliteLogonForm>(parent);
  else
    throw rtl::EInternalError("TDBObjectFactory.CreateLogonForm Error DBType: " + logon.DBType);
  form->SSHConnection = logon.SSHConnection.get();
  form->LogonOption = logon.LogonOption.get();
  form->SetConnection(*logon.Connection);
  return form;
}
