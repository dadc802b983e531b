/*
 * Maps a database kind string, by exact comparison against the kind constants, to a newly
 * allocated dialect helper whose ownership passes to the caller.
 */
#include "db/dialects/DBHelperFactory.h"

#include "base/DBKind.h"
#include "db/dialects/AccessDBHelper.h"
#include "db/dialects/DB2DBHelper.h"
#include "db/dialects/DBFDBHelper.h"
#include "db/dialects/MsSqlDBHelper.h"
#include "db/dialects/MysqlDBHelper.h"
#include "db/dialects/ODBCDBHelper.h"
#include "db/dialects/OracleDBHelper.h"
#include "db/dialects/PostgresDBHelper.h"
#include "db/dialects/RedshiftDBHelper.h"
#include "db/dialects/SqliteDBHelper.h"

std::unique_ptr<TDBHelper> CreateDBHelper(std::string_view kind) {
  if (kind == DBTypeAccess) return std::make_unique<TAccessDBHelper>();
  if (kind == DBTypeDB2) return std::make_unique<TDB2DBHelper>();
  if (kind == DBTypeDBF) return std::make_unique<TDBFDBHelper>();
  // Two kinds reach the same dialect here, so SQL Server and Azure SQL share quoting, upserts and
  // row limits.
  if (kind == DBTypeSqlServer || kind == DBTypeAzureSql) return std::make_unique<TMsSqlDBHelper>();
  if (kind == DBTypeMysql) return std::make_unique<TMysqlDBHelper>();
  if (kind == DBTypeODBC) return std::make_unique<TODBCDBHelper>();
  if (kind == DBTypeOracle) return std::make_unique<TOracleDBHelper>();
  if (kind == DBTypePostgres) return std::make_unique<TPostgresDBHelper>();
  if (kind == DBTypeSqlite) return std::make_unique<TSqliteDBHelper>();
  if (kind == DBTypeRedshift) return std::make_unique<TRedshiftDBHelper>();
  // Any kind that matches none of the constants yields null, so callers must test the result
  // before using it.
  return nullptr;
}
