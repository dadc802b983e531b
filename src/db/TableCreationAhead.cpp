#include "db/TableCreationAhead.h"

#include "base/log/Log.h"
#include "db/CreateDestTableCommand.h"
#include "db/DBObjectFactory.h"
#include "db/schema/DBDictionary.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"

#include <utility>

namespace {

TLogger& Log() { return TLog::GetDefaultLogger(); }

} // namespace

TTableCreationAhead::TTableCreationAhead(TDBObjectFactory& target)
    : FTarget(&target), FCommand(std::make_unique<TCreateDestTableCommand>(target)) {}

TTableCreationAhead::~TTableCreationAhead() {
  if (FDestTable.empty()) return;
  try {
    Log().Error("Table \"" + FDestTable + "\" may have been made ahead of its item, which did not run.");
  } catch (...) {
    // The log could not take the line; nothing else is left to do here.
  }
}

void TTableCreationAhead::Send(TDBObjectFactory& source, const std::string& sourceKind, const std::string& sourceSchema,
                               const std::string& sourceTable, const std::string& destKind,
                               const std::string& destSchema, const std::string& destTable) {
  Drop();
  if (FUnavailable || FTarget->GetConnection().ProviderName() != "MySQL" ||
      source.GetConnection().ProviderName() != "SQLite" || FTarget->GetConnection().Ended())
    return;
  try {
    if (!IsSmall(source, sourceSchema, sourceTable)) return;
    const std::string version = SourceVersion(source);
    Open();
    {
      TLogHold hold(Log());
      FCommand->SendFromSourceTable(FSender, source, sourceKind, sourceSchema, sourceTable, destKind, destSchema,
                                    destTable);
      FLines = hold.Take();
    }
    FSourceVersion = version;
    FSourceTable = sourceTable;
    FDestTable = destTable;
  } catch (const std::exception& error) {
    Log().Debug("The table \"" + destTable + "\" is made in its turn: " + error.what());
  }
}

bool TTableCreationAhead::IsSmall(TDBObjectFactory& source, const std::string& schema, const std::string& table) {
  dac::Query query(source.GetConnection());
  query.SetSQL(source.GetDictionary().GetCountUpToSql(schema, table, static_cast<int>(kMaxRows) + 1));
  query.Open();
  return std::stoll(query.AsString(std::size_t{0})) <= kMaxRows;
}

std::string TTableCreationAhead::SourceVersion(TDBObjectFactory& source) {
  dac::Query query(source.GetConnection());
  query.SetSQL("pragma data_version");
  query.Open();
  return query.AsString(std::size_t{0});
}

void TTableCreationAhead::Open() {
  // A connection the server ended while it waited (its idle time ran out) is opened anew.
  if (FSibling && FSibling->Ended()) FSibling.reset();
  if (FSibling) return;
  try {
    FSibling = std::make_unique<dac::Connection>(FTarget->GetConnection().Sibling());
  } catch (const std::exception&) {
    FUnavailable = true;
    throw;
  }
  FSender.SetConnection(*FSibling);
}

bool TTableCreationAhead::Holds(TDBObjectFactory& source, const std::string& sourceTable,
                                const std::string& destTable) const {
  return !FDestTable.empty() && FDestTable == destTable && rtl::SameText(FSourceTable, sourceTable) &&
         SourceVersion(source) == FSourceVersion && !FTarget->GetConnection().Ended();
}

bool TTableCreationAhead::Take(std::string& tableName, std::unique_ptr<TCreateDestTableCommand>& command) {
  FSourceTable.clear();
  FDestTable.clear();
  const std::vector<THeldLogLine> lines = std::exchange(FLines, {});
  try {
    FCommand->ReceiveCreated(tableName, FSender);
  } catch (const rtl::EConnectionLost& loss) {
    // Described again in its turn, which logs it again.
    Log().Debug(std::string("The second connection was lost: ") + loss.what());
    FSibling.reset();
    FUnavailable = true;
    return false;
  } catch (const std::exception&) {
    TLogHold::Write(Log(), lines);
    throw;
  }
  TLogHold::Write(Log(), lines);
  try {
    FTarget->GetDictionary().KeepStructureReadOver(*FSibling, FCommand->SentSchema(), tableName);
  } catch (const std::exception& error) {
    Log().Debug("The structure of \"" + tableName + "\" is read in its turn: " + error.what());
  }
  std::swap(command, FCommand);
  return true;
}

void TTableCreationAhead::Drop() noexcept {
  if (FDestTable.empty()) return;
  FSourceTable.clear();
  FDestTable.clear();
  FLines.clear();
  // Logging may fail too (a full disk): nothing of it leaves a function that must not raise.
  try {
    std::string table;
    try {
      FCommand->ReceiveCreated(table, FSender);
    } catch (const std::exception& error) {
      Log().Debug(std::string("A table to be made ahead of its item, which did not run, was not made: ") +
                  error.what());
      return;
    }
    const std::string name = FCommand->SentSchema() + "." + table;
    try {
      FSibling->ExecSQL(FTarget->GetDictionary().GetDropTableSql(FCommand->SentSchema(), table));
    } catch (const std::exception& error) {
      Log().Error("Table " + name +
                  " was made ahead of its item, which did not run, and could not be dropped: " + error.what());
      return;
    }
    Log().Info("Table " + name + " was made ahead of its item, which did not run; it was dropped again.");
  } catch (...) {
    // The log could not take the line; the table is dropped or named in the server's own log.
  }
}

void TTableCreationAhead::End() noexcept {
  Drop();
  FTarget->GetDictionary().ForgetReadOver();
  FSibling.reset();
  FUnavailable = false;
}
