/*
 * Runs catalog queries (tables, columns, indexes, index columns) and caches every row as optional
 * text. Open picks the SQL for kind_ and the engine from kKinds, binds the restrictions as named
 * parameters, and reads the whole result into rows_. Next, IsNull and AsString then walk that
 * cache with no further database work. Restriction names are stored in upper case, and field
 * lookups upper-case the requested name against the uppercase column aliases.
 */
#include "platform/dac/MetaData.h"

#include "platform/dac/Connection.h"
#include "platform/dac/FieldTypeMap.h"
#include "platform/dac/Query.h"
#include "platform/rtl/Exception.h"

#include <algorithm>
#include <cctype>

namespace dac {
namespace {

// One catalog kind: its name, the SQL for SQLite and for MySQL, and an optional SQLite text for
// one named table.
struct KindSql {
  const char* kind;
  const char* sqlite;
  const char* mysql;
  /// SQLite, for one named table: the table's own pragma, where pragma_table_list walks every
  /// table the database holds, so a table's columns and indexes cost the same however many
  /// there are. SQLite finds a table by its name in any letter case, as its statements do.
  const char* sqliteNamed = nullptr;
};

// Restriction parameters: :catalog, :schema, :table, :type, :index (empty = no restriction).
// SQLite, for every table: the main database's tables and views are those of pragma_table_list but
// the schema table itself, and each pragma names the main database, as a temporary table of the
// same name would be found first. hidden 1 marks a virtual table's hidden columns, 2 and 3 generated
// ones; the conditions compare, where a list of values ("in (...)") has the engine build a table.
constexpr const char* kMysqlSchema = "TABLE_SCHEMA = coalesce(nullif(:schema, ''), nullif(:catalog, ''), database())";

// Every engine's text for a kind returns the same column names in the same order, so callers read
// one shape. Each condition of the form ":x = '' or ..." turns off when its restriction is empty.
// The MySQL texts hold "{schema}" in place of kMysqlSchema, so the schema falls back to the
// catalog and then to the current database. The SQLite index-column texts keep only rows whose key
// is 1, and the MySQL Indexes text groups its rows per index, with UNIQUE set to 1 when NON_UNIQUE
// is 0.
const KindSql kKinds[] = {
    {"Tables",
     "select '' as TABLE_CATALOG, '' as TABLE_SCHEMA, name as TABLE_NAME, upper(type) as TABLE_TYPE "
     "from sqlite_schema where type in ('table', 'view') and (:table = '' or name = :table) "
     "and (:type = '' or upper(type) = :type) order by name",
     "select TABLE_SCHEMA as TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE from information_schema.TABLES "
     "where {schema} and (:table = '' or TABLE_NAME = :table) and (:type = '' or TABLE_TYPE = :type) "
     "order by TABLE_NAME"},
    {"Columns",
     "select '' as TABLE_CATALOG, '' as TABLE_SCHEMA, m.name as TABLE_NAME, c.name as COLUMN_NAME, "
     "c.cid + 1 as POSITION, c.type as DATA_TYPE, null as DATA_LENGTH, null as DATA_PRECISION, null as DATA_SCALE, "
     "1 - c.\"notnull\" as NULLABLE, c.dflt_value as DEFAULT_VALUE "
     "from pragma_table_list m join pragma_table_xinfo(m.name, 'main') c "
     "where m.schema = 'main' and m.name <> 'sqlite_schema' and c.hidden <> 1 order by m.name, c.cid",
     "select TABLE_SCHEMA as TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, COLUMN_NAME, ORDINAL_POSITION as POSITION, "
     "DATA_TYPE, coalesce(CHARACTER_MAXIMUM_LENGTH, 0) as DATA_LENGTH, NUMERIC_PRECISION as DATA_PRECISION, "
     "NUMERIC_SCALE as DATA_SCALE, case IS_NULLABLE when 'YES' then 1 else 0 end as NULLABLE, "
     "COLUMN_DEFAULT as DEFAULT_VALUE from information_schema.COLUMNS "
     "where {schema} and (:table = '' or TABLE_NAME = :table) order by TABLE_NAME, ORDINAL_POSITION",
     "select '' as TABLE_CATALOG, '' as TABLE_SCHEMA, :table as TABLE_NAME, c.name as COLUMN_NAME, "
     "c.cid + 1 as POSITION, c.type as DATA_TYPE, null as DATA_LENGTH, null as DATA_PRECISION, null as DATA_SCALE, "
     "1 - c.\"notnull\" as NULLABLE, c.dflt_value as DEFAULT_VALUE "
     "from pragma_table_xinfo(:table, 'main') c "
     "where c.hidden <> 1 and lower(:table) <> 'sqlite_schema' and lower(:table) <> 'sqlite_master' "
     "order by c.cid"},
    {"Indexes",
     "select '' as TABLE_CATALOG, '' as TABLE_SCHEMA, m.name as TABLE_NAME, i.name as INDEX_NAME, "
     "i.\"unique\" as \"UNIQUE\" from pragma_table_list m join pragma_index_list(m.name, 'main') i "
     "where m.schema = 'main' and m.type <> 'view' and m.name <> 'sqlite_schema' and (:index = '' or i.name = :index) "
     "order by m.name, i.name",
     "select TABLE_SCHEMA as TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, INDEX_NAME, "
     "max(case NON_UNIQUE when 0 then 1 else 0 end) as `UNIQUE` from information_schema.STATISTICS "
     "where {schema} and (:table = '' or TABLE_NAME = :table) and (:index = '' or INDEX_NAME = :index) "
     "group by TABLE_SCHEMA, TABLE_NAME, INDEX_NAME order by TABLE_NAME, INDEX_NAME",
     "select '' as TABLE_CATALOG, '' as TABLE_SCHEMA, :table as TABLE_NAME, i.name as INDEX_NAME, "
     "i.\"unique\" as \"UNIQUE\" from pragma_index_list(:table, 'main') i "
     "where (:index = '' or i.name = :index) order by i.name"},
    {"IndexColumns",
     "select '' as TABLE_CATALOG, '' as TABLE_SCHEMA, m.name as TABLE_NAME, i.name as INDEX_NAME, "
     "k.name as COLUMN_NAME, k.seqno + 1 as COLUMN_POSITION, case k.\"desc\" when 1 then 'DESC' else 'ASC' end "
     "as SORT_ORDER from pragma_table_list m join pragma_index_list(m.name, 'main') i "
     "join pragma_index_xinfo(i.name, 'main') k where m.schema = 'main' and m.type <> 'view' and m.name <> "
     "'sqlite_schema' "
     "and k.key = 1 "
     "and (:index = '' or i.name = :index) order by m.name, i.name, k.seqno",
     "select TABLE_SCHEMA as TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, INDEX_NAME, COLUMN_NAME, "
     "SEQ_IN_INDEX as COLUMN_POSITION, case COLLATION when 'D' then 'DESC' else 'ASC' end as SORT_ORDER "
     "from information_schema.STATISTICS where {schema} and (:table = '' or TABLE_NAME = :table) "
     "and (:index = '' or INDEX_NAME = :index) order by TABLE_NAME, INDEX_NAME, SEQ_IN_INDEX",
     "select '' as TABLE_CATALOG, '' as TABLE_SCHEMA, :table as TABLE_NAME, i.name as INDEX_NAME, "
     "k.name as COLUMN_NAME, k.seqno + 1 as COLUMN_POSITION, case k.\"desc\" when 1 then 'DESC' else 'ASC' end "
     "as SORT_ORDER from pragma_index_list(:table, 'main') i join pragma_index_xinfo(i.name, 'main') k "
     "where k.key = 1 and (:index = '' or i.name = :index) order by i.name, k.seqno"},
};

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

/// SQLite reports the declared type as written: split "DECIMAL(10,2)" into its name and
/// sizes, a length for character and binary types, precision and scale for the others.
void SplitDeclaredType(std::vector<std::optional<std::string>>& row, std::size_t type) {
  // The sizes land in the three columns that follow DATA_TYPE (length, precision, scale), which
  // holds for the SQLite Columns texts. "DECIMAL(10,2)" becomes "DECIMAL" with precision "10" and
  // scale "2"; "VARCHAR( 20 )" becomes "VARCHAR" with length "20".
  const std::string declared = row[type].value_or("");
  const auto open = declared.find('(');
  // The closing parenthesis is searched only after the opening one.
  const auto close = declared.find(')', open == std::string::npos ? 0 : open);
  // A type without parentheses stays as written, and its size columns stay NULL.
  if (open == std::string::npos || close == std::string::npos) return;
  auto trim = [](std::string text) {
    const auto begin = text.find_first_not_of(" \t");
    return begin == std::string::npos ? std::string() : text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
  };
  const std::string args = declared.substr(open + 1, close - open - 1);
  const auto comma = args.find(',');
  const std::string first = trim(args.substr(0, comma));
  const std::string second = comma == std::string::npos ? std::string() : trim(args.substr(comma + 1));
  row[type] = trim(declared.substr(0, open));
  // The type is classified from the whole declared text, arguments included, as SqliteFieldDef
  // uses them.
  const FieldDef def = SqliteFieldDef(declared);
  const bool sized = def.DataType == FieldType::ftString || def.DataType == FieldType::ftFixedChar ||
                     def.DataType == FieldType::ftBlob || def.DataType == FieldType::ftWideMemo;
  // Empty parentheses leave only the trimmed type name.
  if (first.empty()) return;
  if (sized) {
    row[type + 1] = first;
    return;
  }
  row[type + 2] = first;
  if (!second.empty()) row[type + 3] = second;
}

} // namespace

void MetaData::SetRestriction(const std::string& name, std::string value) {
  // Names are upper-cased so a restriction set in any case matches the uppercase names Open looks
  // up.
  restrictions_[Upper(name)] = std::move(value);
}

std::string MetaData::Restriction(const std::string& name) const {
  // The lookup does not upper-case, so callers pass upper-case names. A missing name gives empty
  // text, which the SQL reads as no restriction.
  const auto it = restrictions_.find(name);
  return it == restrictions_.end() ? std::string() : it->second;
}

void MetaData::Open() {
  // Closing first drops the rows of any earlier Open.
  Close();
  const auto* kind =
      std::find_if(std::begin(kKinds), std::end(kKinds), [&](const KindSql& k) { return kind_ == k.kind; });
  if (kind == std::end(kKinds)) throw rtl::EDatabaseError("Unknown metadata kind \"" + kind_ + "\"");
  // Any provider other than "SQLite" gets the MySQL text.
  const bool sqlite = connection_->ProviderName() == "SQLite";
  // The named-table text is used only on SQLite, with a non-empty TABLE_NAME, for a kind that has
  // one; Tables has none, so it always uses its general query.
  const bool named = !Restriction("TABLE_NAME").empty() && kind->sqliteNamed;
  std::string sql = sqlite ? (named ? kind->sqliteNamed : kind->sqlite) : kind->mysql;
  // Only the first "{schema}" is replaced, and each MySQL text holds one; 8 is its length.
  if (const auto at = sql.find("{schema}"); at != std::string::npos) sql.replace(at, 8, kMysqlSchema);

  Query query(*connection_);
  query.SetSQL(sql);
  const std::pair<const char*, const char*> params[] = {{"catalog", "TABLE_CATALOG"},
                                                        {"schema", "TABLE_SCHEMA"},
                                                        {"table", "TABLE_NAME"},
                                                        {"type", "TABLE_TYPE"},
                                                        {"index", "INDEX_NAME"}};
  // Only the parameters the chosen SQL contains are bound; Find gives null for the rest.
  for (const auto& [param, restriction] : params)
    if (auto* p = query.GetParams().Find(param)) p->SetString(Restriction(restriction));
  query.Open();
  // The field names are the column aliases, all upper case, which Cell's upper-cased lookup relies
  // on.
  for (const auto& field : query.Fields()) fields_.push_back(field.Name);
  const auto dataType = std::find(fields_.begin(), fields_.end(), "DATA_TYPE");
  for (; !query.Eof(); query.Next()) {
    Row row(fields_.size());
    for (std::size_t i = 0; i < fields_.size(); ++i)
      if (!query.IsNull(i)) row[i] = query.AsString(i);
    // Only SQLite reports the declared type as written, so only its DATA_TYPE is split.
    if (sqlite && dataType != fields_.end())
      SplitDeclaredType(row, static_cast<std::size_t>(dataType - fields_.begin()));
    rows_.push_back(std::move(row));
  }
}

void MetaData::Close() {
  fields_.clear();
  rows_.clear();
  row_ = 0;
}

void MetaData::Next() {
  // Next stops at the row count and never moves past the last row.
  if (row_ < rows_.size()) ++row_;
}

const std::optional<std::string>& MetaData::Cell(std::string_view field) const {
  // Reading before Open or after the last row raises.
  if (Eof()) throw rtl::EDatabaseError("MetaData has no current row");
  const auto upper = Upper(field);
  // The requested name is upper-cased, so "table_name" finds TABLE_NAME; a name that is not there
  // raises.
  const auto it = std::find(fields_.begin(), fields_.end(), upper);
  if (it == fields_.end()) throw rtl::EDatabaseError("Field '" + std::string(field) + "' not found");
  return rows_[row_][static_cast<std::size_t>(it - fields_.begin())];
}

bool MetaData::IsNull(std::string_view field) const { return !Cell(field).has_value(); }

// NULL reads as empty text; use IsNull to tell NULL apart from an empty value.
std::string MetaData::AsString(std::string_view field) const { return Cell(field).value_or(""); }

} // namespace dac
