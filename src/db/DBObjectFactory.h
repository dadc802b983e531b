#pragma once

#include "base/DBSettings.h"

#include <memory>
#include <string>
#include <string_view>

namespace dac {
class Connection;
} // namespace dac

class TDBDictionary;
class TDBHelper;
class TDBLogon;
class TDBLogonOption;
class TTableCreator;
class TUniSqlExecutor;

/// Creates every per-kind object of the database layer by kind name, compared exactly, and
/// holds one side's long-lived database objects: its logon with the connection, its
/// dictionary and its SQL executor. Objects of the class functions belong to the caller; a
/// kind the function has no class for raises "TDBObjectFactory.<function> Error DBType: <kind>".
class TDBObjectFactory {
public:
  /// Creates the side's objects for kind; opens no connection. The side's tables are made
  /// as the import settings say.
  explicit TDBObjectFactory(std::string dbType, TDBImportSettings importSettings = {});
  virtual ~TDBObjectFactory();
  TDBObjectFactory(const TDBObjectFactory&) = delete;
  TDBObjectFactory& operator=(const TDBObjectFactory&) = delete;

  virtual std::string GetDBType() const;
  virtual TDBDictionary& GetDictionary() const;
  virtual TDBLogon& GetDBLogon() const;
  virtual TUniSqlExecutor& GetSqlExecutor() const;
  /// The connection of the side's logon.
  dac::Connection& GetConnection() const;
  const TDBImportSettings& GetImportSettings() const noexcept { return FImportSettings; }

  /// The SQL dialect of any of the ten kinds; "Azure SQL" shares the SQL Server one.
  static std::unique_ptr<TDBHelper> CreateDBHelper(std::string_view kind);
  static std::unique_ptr<TDBLogonOption> CreateLogonOption(std::string_view kind);
  /// New columns without a type get the settings' default field type when it is set.
  static std::unique_ptr<TTableCreator> CreateTableCreator(std::string_view kind, const TDBImportSettings& settings);
  /// The dictionary of the connection's provider, bound to the connection.
  static std::unique_ptr<TDBDictionary> CreateDictionary(dac::Connection& connection);
  /// A connection whose provider is the kind ("SQL Server" for "Azure SQL").
  static std::unique_ptr<dac::Connection> CreateConnection(std::string_view kind);
  static std::unique_ptr<TDBLogon> CreateDBLogon(std::string_view kind);
  static std::unique_ptr<TUniSqlExecutor> CreateSqlExecutor(dac::Connection& connection);

private:
  std::string FDBType;
  TDBImportSettings FImportSettings;
  // Declared so that destruction frees the executor, then the dictionary, then the logon
  // whose connection both of them use.
  std::unique_ptr<TDBLogon> FDBLogon;
  std::unique_ptr<TDBDictionary> FDictionary;
  std::unique_ptr<TUniSqlExecutor> FSqlExecutor;
};
