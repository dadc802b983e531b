/*
 * Makes the two parts that a logon needs for a kind: a connection named by the kind's provider and
 * the kind's logon option class.
 */
#include "db/logon/LogonObjects.h"

#include "base/DBKind.h"
#include "db/logon/MysqlDBLogonOption.h"
#include "db/logon/SqliteDBLogonOption.h"
#include "platform/dac/Connection.h"
#include "platform/rtl/Exception.h"

#include <string>

std::unique_ptr<dac::Connection> CreateKindConnection(std::string_view kind) {
  // Only Azure SQL is renamed; every other kind text goes to the connection as given.
  return std::make_unique<dac::Connection>(std::string(kind == DBTypeAzureSql ? DBTypeSqlServer : kind));
}

std::unique_ptr<TDBLogonOption> CreateKindLogonOption(std::string_view kind) {
  if (kind == DBTypeMysql) return std::make_unique<TMysqlDBLogonOption>();
  if (kind == DBTypeSqlite) return std::make_unique<TSqliteDBLogonOption>();
  throw rtl::EUserError("TDBObjectFactory.CreateLogonOption Error DBType: " + std::string(kind));
}
