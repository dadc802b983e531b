/*
 * Creates per-kind database objects and holds one side's logon, dictionary and SQL executor. The
 * constructor builds them in member order: first the logon from the kind, then the dictionary and
 * executor bound to the logon's connection, so the logon must exist first. The static Create
 * functions dispatch on the kind; table creators and dictionaries exist only for MySQL and SQLite.
 */
#include "db/DBObjectFactory.h"

#include "base/DBKind.h"
#include "db/dialects/DBHelperFactory.h"
#include "db/logon/DBLogon.h"
#include "db/logon/DBLogonOption.h"
#include "db/logon/LogonObjects.h"
#include "db/schema/MysqlDBDictionary.h"
#include "db/schema/MysqlTableCreator.h"
#include "db/schema/SqliteDBDictionary.h"
#include "db/schema/SqliteTableCreator.h"
#include "db/sql/UniSqlExecutor.h"
#include "platform/dac/Connection.h"
#include "platform/rtl/Exception.h"

namespace {

// Marked noreturn so the dispatch functions need no return after calling it.
[[noreturn]] void UnsupportedKind(std::string_view function, std::string_view kind) {
  throw rtl::EUserError("TDBObjectFactory." + std::string(function) + " Error DBType: " + std::string(kind));
}

/// The object of the kind's class: MySQL's or SQLite's; any other kind raises.
template <class TBase, class TMysql, class TSqlite, class... TArgs>
std::unique_ptr<TBase> ForMysqlOrSqlite(std::string_view function, std::string_view kind, const TArgs&... args) {
  // args go unchanged to the chosen class's constructor; CreateDictionary passes none and sets the
  // connection afterwards.
  if (kind == DBTypeMysql) return std::make_unique<TMysql>(args...);
  if (kind == DBTypeSqlite) return std::make_unique<TSqlite>(args...);
  UnsupportedKind(function, kind);
}

} // namespace

TDBObjectFactory::TDBObjectFactory(std::string dbType, TDBImportSettings importSettings)
    : FDBType(std::move(dbType)), FImportSettings(std::move(importSettings)), FDBLogon(CreateDBLogon(FDBType)),
      FDictionary(CreateDictionary(FDBLogon->GetConnection())),
      FSqlExecutor(CreateSqlExecutor(FDBLogon->GetConnection())) {}

TDBObjectFactory::~TDBObjectFactory() = default;

std::string TDBObjectFactory::GetDBType() const { return FDBType; }

TDBDictionary& TDBObjectFactory::GetDictionary() const { return *FDictionary; }

TDBLogon& TDBObjectFactory::GetDBLogon() const { return *FDBLogon; }

TUniSqlExecutor& TDBObjectFactory::GetSqlExecutor() const { return *FSqlExecutor; }

// The factory keeps no connection of its own; this is the logon's, so it lives only as long as the
// logon does.
dac::Connection& TDBObjectFactory::GetConnection() const { return GetDBLogon().GetConnection(); }

std::unique_ptr<TDBHelper> TDBObjectFactory::CreateDBHelper(std::string_view kind) {
  auto helper = ::CreateDBHelper(kind);
  // The dialect function returns null for a kind it does not know, and that null becomes the
  // factory's usual kind error.
  if (!helper) UnsupportedKind("CreateDBHelper", kind);
  return helper;
}

std::unique_ptr<TDBLogonOption> TDBObjectFactory::CreateLogonOption(std::string_view kind) {
  return CreateKindLogonOption(kind);
}

std::unique_ptr<TTableCreator> TDBObjectFactory::CreateTableCreator(std::string_view kind,
                                                                    const TDBImportSettings& settings) {
  return ForMysqlOrSqlite<TTableCreator, TMysqlTableCreator, TSqliteTableCreator>("CreateTableCreator", kind, settings);
}

std::unique_ptr<TDBDictionary> TDBObjectFactory::CreateDictionary(dac::Connection& connection) {
  // The kind comes from the connection's provider name, not from the factory's own type, so a
  // dictionary matches the connection it is bound to.
  auto dictionary = ForMysqlOrSqlite<TDBDictionary, TMysqlDBDictionary, TSqliteDBDictionary>("CreateDictionary",
                                                                                             connection.ProviderName());
  dictionary->SetConnection(connection);
  return dictionary;
}

std::unique_ptr<dac::Connection> TDBObjectFactory::CreateConnection(std::string_view kind) {
  return CreateKindConnection(kind);
}

std::unique_ptr<TDBLogon> TDBObjectFactory::CreateDBLogon(std::string_view kind) {
  return std::make_unique<TDBLogon>(std::string(kind));
}

std::unique_ptr<TUniSqlExecutor> TDBObjectFactory::CreateSqlExecutor(dac::Connection& connection) {
  auto executor = std::make_unique<TUniSqlExecutor>();
  executor->SetConnection(connection);
  return executor;
}
