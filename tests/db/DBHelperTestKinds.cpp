/*
 * Maps a kind string to a new dialect helper for tests by comparing it, exactly and
 * case-sensitively, against the DBType constants in turn and returning the first match. SQL Server
 * and Azure SQL share TMsSqlDBHelper. Any kind that matches none of them, including a different
 * letter case, raises std::invalid_argument naming the kind.
 */
#include "DBHelperTestKinds.h"

#include "db/AccessDBHelper.h"
#include "db/DB2DBHelper.h"
#include "db/DBFDBHelper.h"
#include "db/DBKind.h"
#include "db/MsSqlDBHelper.h"
#include "db/MysqlDBHelper.h"
#include "db/ODBCDBHelper.h"
#include "db/OracleDBHelper.h"
#include "db/PostgresDBHelper.h"
#include "db/RedshiftDBHelper.h"
#include "db/SqliteDBHelper.h"

#include <stdexcept>
#include <string>

std::unique_ptr<TDBHelper> MakeTestHelper(std::string_view kind) {
  if (kind == DBTypeAccess) return std::make_unique<TAccessDBHelper>();
  if (kind == DBTypeDB2) return std::make_unique<TDB2DBHelper>();
  if (kind == DBTypeDBF) return std::make_unique<TDBFDBHelper>();
  if (kind == DBTypeSqlServer || kind == DBTypeAzureSql) return std::make_unique<TMsSqlDBHelper>();
  if (kind == DBTypeMysql) return std::make_unique<TMysqlDBHelper>();
  if (kind == DBTypeODBC) return std::make_unique<TODBCDBHelper>();
  if (kind == DBTypeOracle) return std::make_unique<TOracleDBHelper>();
  if (kind == DBTypePostgres) return std::make_unique<TPostgresDBHelper>();
  if (kind == DBTypeRedshift) return std::make_unique<TRedshiftDBHelper>();
  if (kind == DBTypeSqlite) return std::make_unique<TSqliteDBHelper>();
  throw std::invalid_argument("no helper for " + std::string(kind));
}
