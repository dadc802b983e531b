/*
 * Builds a catalogue of SQLite tables whose names, columns, defaults and data stress quoting and
 * encoding, creates them on a SQLite connection, and reads rows, indexes and table names back from
 * SQLite and MySQL in forms that compare directly. Rows from both databases become each value's
 * hex (or "NULL"), joined and sorted, so a copy matches its source regardless of row order or how
 * each database types text. Each table's expected MySQL indexes and name travel in its
 * HostileTable, ready for comparison with MysqlIndexes and MysqlTables.
 */
#include "support/HostileSqliteTables.h"

#include "platform/dac/Query.h"

#include <algorithm>

namespace testsupport {

namespace {

// Doubles every inner quote: a"b with '"' becomes "a""b".
std::string Quoted(const std::string& name, char quote) {
  std::string quoted(1, quote);
  for (char c : name) quoted += c == quote ? std::string(2, quote) : std::string(1, c);
  return quoted + quote;
}

/// Each row as its values joined by "|", rows sorted: a table's content compared whatever order
/// the database returns.
std::vector<std::string> SortedRows(dac::Query& query) {
  query.Open();
  std::vector<std::string> rows;
  for (; !query.Eof(); query.Next()) {
    std::string row;
    // Each value gets a trailing "|", so values 1 and x give "1|x|" and an empty value still
    // leaves its separator.
    for (std::size_t f = 0; f < query.Fields().size(); ++f) row += query.AsString(f) + "|";
    rows.push_back(row);
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

} // namespace

std::string SqliteName(const std::string& name) { return Quoted(name, '"'); }

std::vector<HostileTable> HostileTables() {
  std::vector<HostileTable> tables;
  // A two-column table with three rows (non-ASCII text, a NULL name, a NULL id with empty name),
  // no expected indexes, and the source name kept in MySQL unless destName is given.
  const auto simple = [&tables](const std::string& name, const std::string& destName = {}) {
    const std::string quoted = SqliteName(name);
    tables.push_back({name,
                      "id integer, name text",
                      {"id", "name"},
                      {"insert into " + quoted + " values (1, " + "'caf\xC3\xA9 \xF0\x9F\x98\x80')",
                       "insert into " + quoted + " values (2, NULL)", "insert into " + quoted + " values (NULL, '')"},
                      {},
                      destName.empty() ? name : destName});
  };
  // Leading space, separators, an inner space, non-ASCII and a leading double quote, each in its
  // own table name.
  for (const char* name : {" lead", "a,b", "caf\xC3\xA9", "plain", "in ner", "p|q", "s;t", "e=f", "\"lq"}) simple(name);
  // Slash and backslash cannot stay in the copy's name; a_b_c is the name the copy is expected to
  // get.
  simple("a/b\\c", "a_b_c");
  // A TEXT primary key is expected as index "PRIMARY"; the second insert leaves t NULL and n at
  // its default -5.
  tables.push_back({"it's",
                    "code TEXT PRIMARY KEY, t varchar(20), n integer default -5",
                    {"code", "t", "n"},
                    {"create index \"t,n\" on \"it's\" (t, n)",
                     "insert into \"it's\" values ('k\xF0\x9F\x98\x80', 'caf\xC3\xA9', 1)",
                     "insert into \"it's\" (code) values ('plain')"},
                    {{"PRIMARY", "code"}, {"t,n", "t|n"}},
                    "it's"});
  // Composite key over k1 and k2; blobs include NULs and an empty blob, and the inserts spell the
  // name with doubled quotes by hand.
  tables.push_back({"say \"hi\"",
                    "k1 text, k2 text, payload blob, primary key (k1, k2)",
                    {"k1", "k2", "payload"},
                    {"insert into \"say \"\"hi\"\"\" values ('a', 'b', x'00ff000180')",
                     "insert into \"say \"\"hi\"\"\" values ('a', 'c', NULL)",
                     "insert into \"say \"\"hi\"\"\" values ('a', '', x'')"},
                    {{"PRIMARY", "k1|k2"}},
                    "say \"hi\""});
  // The second insert relies on the quoted defaults of "[c]" and "`d`", which the unique index u,x
  // then covers.
  tables.push_back(
      {"[br]",
       "\"a=b\" integer primary key, \"[c]\" varchar(30) default 'it''s', "
       "\"`d`\" varchar(20) default \"say \"\"hi\"\"\", v blob",
       {"a=b", "[c]", "`d`", "v"},
       {"create unique index \"u,x\" on \"[br]\" (\"[c]\", \"`d`\")", "create index dd on \"[br]\" (\"`d`\")",
        "insert into \"[br]\" values (1, 'x', 'y', x'00')", "insert into \"[br]\" (\"a=b\", v) values (2, x'0000')"},
       {{"PRIMARY", "a=b"}, {"u,x", "[c]|`d`"}, {"dd", "`d`"}},
       "[br]"});
  // Explicit keys 0 and -3 in an AUTOINCREMENT column.
  tables.push_back({"back`q",
                    "id integer primary key autoincrement, v text",
                    {"id", "v"},
                    {"insert into \"back`q\" values (0, 'zero')", "insert into \"back`q\" values (-3, 'minus')",
                     "insert into \"back`q\" values (7, 'seven')"},
                    {{"PRIMARY", "id"}},
                    "back`q"});
  return tables;
}

void CreateHostileTables(dac::Connection& sqlite, const std::vector<HostileTable>& tables) {
  for (const HostileTable& table : tables) {
    // Only the table name is quoted here; columns and statements run as written and must carry
    // their own quoting.
    sqlite.ExecSQL("create table " + SqliteName(table.name) + " (" + table.columns + ")");
    for (const std::string& statement : table.statements) sqlite.ExecSQL(statement);
  }
}

std::vector<std::string> SqliteRows(dac::Connection& sqlite, const HostileTable& table) {
  std::string columns;
  for (const std::string& column : table.columnNames)
    columns += (columns.empty() ? "" : ", ") + std::string("case when ") + SqliteName(column) +
               " is null then 'NULL' else hex(" + SqliteName(column) + ") end";
  dac::Query query(sqlite);
  query.SetSQL("select " + columns + " from " + SqliteName(table.name));
  return SortedRows(query);
}

std::vector<std::string> MysqlRows(dac::Connection& mysql, const HostileTable& table) {
  std::string columns;
  for (const std::string& column : table.columnNames)
    columns += (columns.empty() ? "" : ", ") + std::string("ifnull(hex(concat(") + MysqlName(column) + ")), 'NULL')";
  dac::Query query(mysql);
  // The copy is read under destName, not the source name.
  query.SetSQL("select " + columns + " from " + MysqlName(table.destName));
  return SortedRows(query);
}

Indexes MysqlIndexes(dac::Connection& mysql, const std::string& schema, const std::string& table) {
  dac::Query query(mysql);
  // Ordering by SEQ_IN_INDEX makes each index's columns append in key position order.
  query.SetSQL("select INDEX_NAME, COLUMN_NAME from information_schema.STATISTICS where TABLE_SCHEMA = :s and "
               "TABLE_NAME = :t order by INDEX_NAME, SEQ_IN_INDEX");
  query.ParamByName("s").SetString(schema);
  query.ParamByName("t").SetString(table);
  query.Open();
  Indexes indexes;
  for (; !query.Eof(); query.Next()) {
    // operator[] starts an empty entry for a new index; PRIMARY with k1 then k2 yields "k1|k2".
    std::string& columns = indexes[query.AsString(0)];
    columns += (columns.empty() ? "" : "|") + query.AsString(1);
  }
  return indexes;
}

std::vector<std::string> MysqlTables(dac::Connection& mysql, const std::string& schema) {
  dac::Query query(mysql);
  query.SetSQL("select TABLE_NAME from information_schema.TABLES where TABLE_SCHEMA = :s");
  query.ParamByName("s").SetString(schema);
  query.Open();
  std::vector<std::string> names;
  for (; !query.Eof(); query.Next()) names.push_back(query.AsString(0));
  // Sorted so the list compares whatever order information_schema returns.
  std::sort(names.begin(), names.end());
  return names;
}

} // namespace testsupport
