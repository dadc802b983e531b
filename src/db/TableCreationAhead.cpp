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

TTableCreationAhead::TTableCreationAhead(TDBObjectFactory& target) : FTarget(&target) {}

TTableCreationAhead::~TTableCreationAhead() {
  if (FSent.DestTable.empty()) return;
  try {
    Log().Error("Table \"" + FSent.DestTable + "\" may have been made ahead of its item, which did not run.");
  } catch (...) {
    // The log could not take the line; nothing else is left to do here.
  }
}

void TTableCreationAhead::Describe(TDBObjectFactory& source, const std::string& sourceKind,
                                   const std::string& sourceSchema, const std::string& sourceTable,
                                   const std::string& destKind, const std::string& destSchema,
                                   const std::string& destTable) {
  ForgetNext();
  if (FUnavailable || FTarget->GetConnection().ProviderName() != "MySQL" ||
      source.GetConnection().ProviderName() != "SQLite" || FTarget->GetConnection().Ended())
    return;
  try {
    if (!IsSmall(source, sourceSchema, sourceTable)) return;
    const std::string version = SourceVersion(source);
    if (!FNext.Command) FNext.Command = std::make_unique<TCreateDestTableCommand>(*FTarget);
    {
      TLogHold hold(Log());
      FNext.Command->DescribeFromSourceTable(source, sourceKind, sourceSchema, sourceTable, destKind, destSchema,
                                             destTable);
      FNext.Lines = hold.Take();
    }
    FNext.SourceVersion = version;
    FNext.SourceTable = sourceTable;
    FNext.DestTable = destTable;
  } catch (const std::exception& error) {
    Log().Debug("The table \"" + destTable + "\" is made in its turn: " + error.what());
  }
}

void TTableCreationAhead::SendNext() {
  Drop();
  if (FNext.DestTable.empty()) return;
  try {
    Open();
    // The new table's structure is read right behind its creation, on the same round trip.
    FTarget->GetDictionary().SendStructureReadingOver(*FSibling, FNext.Command->SentSchema(),
                                                      FNext.Command->SentTable());
    FNext.Command->SendDescribed(FSender);
  } catch (const std::exception& error) {
    Log().Debug("The table \"" + FNext.DestTable + "\" is made in its turn: " + error.what());
    ForgetNext();
    return;
  }
  std::swap(FSent, FNext);
  ForgetNext();
}

void TTableCreationAhead::ForgetNext() noexcept {
  FNext.SourceTable.clear();
  FNext.DestTable.clear();
  FNext.Lines.clear();
  FNext.SourceVersion.clear();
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
  return !FSent.DestTable.empty() && FSent.DestTable == destTable && rtl::SameText(FSent.SourceTable, sourceTable) &&
         SourceVersion(source) == FSent.SourceVersion && !FTarget->GetConnection().Ended();
}

bool TTableCreationAhead::Take(std::string& tableName, std::unique_ptr<TCreateDestTableCommand>& command) {
  FSent.SourceTable.clear();
  FSent.DestTable.clear();
  const std::vector<THeldLogLine> lines = std::exchange(FSent.Lines, {});
  try {
    FSent.Command->ReceiveCreated(tableName, FSender);
  } catch (const rtl::EConnectionLost& loss) {
    // Described again in its turn, which logs it again.
    Log().Debug(std::string("The second connection was lost: ") + loss.what());
    FSibling.reset();
    FUnavailable = true;
    ForgetNext();
    return false;
  } catch (const std::exception&) {
    TLogHold::Write(Log(), lines);
    throw;
  }
  TLogHold::Write(Log(), lines);
  try {
    FTarget->GetDictionary().KeepStructureReadOver(*FSibling, FSent.Command->SentSchema(), tableName);
  } catch (const std::exception& error) {
    Log().Debug("The structure of \"" + tableName + "\" is read in its turn: " + error.what());
  }
  std::swap(command, FSent.Command);
  return true;
}

void TTableCreationAhead::Drop() noexcept {
  if (FSent.DestTable.empty()) return;
  FSent.SourceTable.clear();
  FSent.DestTable.clear();
  FSent.Lines.clear();
  // Logging may fail too (a full disk): nothing of it leaves a function that must not raise.
  try {
    std::string table;
    try {
      FSent.Command->ReceiveCreated(table, FSender);
    } catch (const std::exception& error) {
      Log().Debug(std::string("A table to be made ahead of its item, which did not run, was not made: ") +
                  error.what());
      return;
    }
    const std::string name = FSent.Command->SentSchema() + "." + table;
    try {
      FSibling->ExecSQL(FTarget->GetDictionary().GetDropTableSql(FSent.Command->SentSchema(), table));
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
  ForgetNext();
  FTarget->GetDictionary().ForgetReadOver();
  FSibling.reset();
  FUnavailable = false;
}
