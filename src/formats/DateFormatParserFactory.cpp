/*
 * Picks the date format parser for a database kind name, building each through
 * TDateFormatParser::Create with default settings so its maps are complete before use.
 */
#include "formats/DateFormatParserFactory.h"

#include "base/DBKind.h"
#include "formats/AccessDateFormatParser.h"
#include "formats/DB2DateFormatParser.h"
#include "formats/MsSqlDateFormatParser.h"
#include "formats/MysqlDateFormatParser.h"
#include "formats/OracleDateFormatParser.h"
#include "formats/PostgresDateFormatParser.h"
#include "formats/SqliteDateFormatParser.h"

std::unique_ptr<TDateFormatParser> CreateDateFormatParser(std::string_view kind, TClock& clock) {
  if (kind == DBTypeAccess) return TDateFormatParser::Create<TAccessDateFormatParser>();
  if (kind == DBTypeDB2) return TDateFormatParser::Create<TDB2DateFormatParser>();
  if (kind == DBTypeDBF) return TDateFormatParser::Create<TDBFDateFormatParser>();
  if (kind == DBTypeMysql) return TDateFormatParser::Create<TMysqlDateFormatParser>();
  // In Create the kind's own arguments follow the settings, so the default settings are spelled
  // out here to hand the clock to the Oracle parser's constructor.
  if (kind == DBTypeOracle)
    return TDateFormatParser::Create<TOracleDateFormatParser>(rtl::DefaultFormatSettings(), clock);
  if (kind == DBTypePostgres) return TDateFormatParser::Create<TPostgresDateFormatParser>();
  if (kind == DBTypeSqlServer) return TDateFormatParser::Create<TMsSqlDateFormatParser>();
  if (kind == DBTypeSqlite) return TDateFormatParser::Create<TSqliteDateFormatParser>();
  if (kind == DBTypeRedshift) return TDateFormatParser::Create<TRedshiftDateFormatParser>();
  // Any other name, including an empty one, gets the base parser, which leaves value text
  // unchanged.
  return TDateFormatParser::Create();
}
