#include "db/sql/ReadOnlyQueryCheck.h"

#include "base/log/Log.h"
#include "db/dialects/DBHelper.h"
#include "db/dialects/DBHelperFactory.h"
#include "platform/dac/Connection.h"
#include "platform/dac/SqlLexer.h"
#include "platform/dac/StatementCheck.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"

#include <cctype>

namespace {

constexpr const char* kRefusal = "The source query must be one statement that only reads rows: ";

[[noreturn]] void Refuse(const std::string& reason) { throw rtl::EUserError(kRefusal + reason); }

/// The first word of sql outside comments, lower-cased.
std::string FirstWord(const std::string& sql) {
  const std::string masked = dac::MaskSql(sql, dac::SqlSyntax::Sqlite);
  const auto begin = masked.find_first_not_of(" \t\r\n\f\v;");
  if (begin == std::string::npos) return {};
  auto end = begin;
  while (end < masked.size() && (std::isalnum(static_cast<unsigned char>(masked[end])) || masked[end] == '_')) ++end;
  return rtl::LowerCase(masked.substr(begin, end - begin));
}

} // namespace

void CheckReadOnlyQuery(dac::Connection& connection, const std::string& sql) {
  if (FirstWord(sql) == "pragma") Refuse("PRAGMA statements are not run.");
  // No description means the engine could not tell, and that is refused rather than let through.
  const auto nature = dac::DescribeStatement(connection, sql);
  if (!nature) Refuse("the source cannot tell whether it only reads.");
  if (nature->moreStatements) Refuse("it holds more than one statement.");
  if (!nature->readOnly) Refuse("it changes the database.");
  if (nature->resultColumns == 0) Refuse("it returns no result columns.");
}

TReadOnlySpan::TReadOnlySpan(dac::Connection& connection) : FConnection(connection) {
  if (!connection.Connected()) return;
  const std::unique_ptr<TDBHelper> helper = CreateDBHelper(connection.ProviderName());
  if (!helper) return;
  const std::string readOnlySql = helper->GetQueryOnlySql(true);
  if (readOnlySql.empty()) return;
  connection.ExecSQL(readOnlySql);
  // The write-again statement is stored only after the read-only switch ran, so the destructor
  // undoes nothing that was never switched.
  FWriteAgainSql = helper->GetQueryOnlySql(false);
}

TReadOnlySpan::~TReadOnlySpan() {
  if (FWriteAgainSql.empty() || !FConnection.Connected()) return;
  try {
    FConnection.ExecSQL(FWriteAgainSql);
  } catch (const std::exception& error) {
    // A destructor must not throw, so a failed switch back is only logged.
    TLog::GetDefaultLogger().Error(std::string("The source connection could not be made writable again: ") +
                                   error.what());
  }
}
