#pragma once

#include "db/dialects/DBHelper.h"
#include "platform/dac/Connection.h"

#include <string>
#include <vector>

/// Checks that run a dialect's statements on a real engine; each reports through gtest.
namespace dialectchecks {

/// The first column of every row of sql.
std::vector<std::string> QueryColumn(dac::Connection& connection, const std::string& sql);

/// Tables of hostile names (quotes, brackets, backquotes, blanks, dots, non-ASCII, attempted
/// injections, an already-quoted name) are created, filled and read through the dialect's
/// quoting; listTablesSql must then show exactly the named table beside an untouched bystander.
void CheckHostileNames(dac::Connection& connection, const TDBHelper& helper, const std::string& schema,
                       const std::string& listTablesSql);

/// Tables and columns named as the database names them, several looking quoted, sit beside a
/// table "t" and are created, filled and read through the raw-name quoting; each statement must
/// reach exactly its own table and column. The engine must accept each of names.
void CheckRawNames(dac::Connection& connection, const TDBHelper& helper, const std::string& schema,
                   const std::vector<std::string>& names, const std::string& listTablesSql);

/// Hostile values written as literals through EscapeStringLiteral read back byte-exact.
void CheckLiteralRoundTrip(dac::Connection& connection, const TDBHelper& helper, const std::string& schema);

/// The dialect's upsert with bound parameters updates a row with the same key and inserts others.
void CheckUpsert(dac::Connection& connection, const TDBHelper& helper, const std::string& schema);
/// A table holding only its key takes a repeated key without an error and without a second row.
void CheckUpsertOfKeyOnlyTable(dac::Connection& connection, const TDBHelper& helper, const std::string& schema);

/// The dialect's row limit returns the first rows only.
void CheckLimit(dac::Connection& connection, const TDBHelper& helper);

} // namespace dialectchecks
