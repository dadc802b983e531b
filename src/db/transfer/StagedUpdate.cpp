#include "db/transfer/StagedUpdate.h"

#include "base/FieldTypeClasses.h"
#include "base/log/Log.h"
#include "db/sql/SqlCreator.h"
#include "db/transfer/KeyBinding.h"
#include "platform/dac/Query.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"

#include <optional>
#include <string_view>
#include <utility>

namespace {

/// The session's temporary table; it hides a table of that name in the target's schema from
/// the session only while the run lasts.
constexpr std::string_view kStagingTable = "lithomere_staged_rows";

} // namespace

TStagedUpdate::TStagedUpdate(dac::Connection& connection, TStagedUpdateSql sql)
    : FCommand(connection), FSql(std::move(sql)) {
  // Nothing reads the warnings of the staging statements: counted only, they let the commit that
  // follows the emptying go right behind it.
  FCommand.SetWarningTexts(false);
}

std::unique_ptr<TStagedUpdate> TStagedUpdate::Open(TSqlCreator& sqlCreator, dac::Connection& connection) {
  const std::optional<int> key = sqlCreator.GetUpdateKeyField();
  if (!key || !KeyStoredAsBound(sqlCreator.GetFieldType(*key), sqlCreator.GetColumnDBType(*key))) return nullptr;
  std::optional<TStagedUpdateSql> sql = sqlCreator.GetStagedUpdateSql(kStagingTable);
  if (!sql) return nullptr;
  std::unique_ptr<TStagedUpdate> staged(new TStagedUpdate(connection, std::move(*sql)));
  if (!staged->Create()) return nullptr;
  return staged;
}

bool TStagedUpdate::Create() {
  for (const std::string& create : FSql.create) {
    for (const bool again : {false, true}) {
      try {
        if (again) FCommand.Execute(FSql.drop);
        FCommand.Execute(create);
        return true;
      } catch (const rtl::EConnectionLost&) {
        throw;
      } catch (const std::exception& e) {
        TLog::GetDefaultLogger().Debug(std::string("TStagedUpdate.Create ") + rtl::CRLF + e.what());
      }
    }
  }
  return false;
}

void TStagedUpdate::Send(dac::Query& query, std::size_t rows, dac::ReadyArray ready) noexcept {
  FFailure = nullptr;
  FInserting = nullptr;
  try {
    if (std::exchange(FEmptying, false)) ReceiveEmptied();
    query.SendArray(rows, std::move(ready));
    FInserting = &query;
  } catch (...) {
    FFailure = std::current_exception();
  }
}

void TStagedUpdate::Advance() noexcept {
  dac::Query* inserting = std::exchange(FInserting, nullptr);
  if (!inserting) return;
  try {
    inserting->ReceiveArray();
    FCommand.Send(FSql.update);
  } catch (...) {
    FFailure = std::current_exception();
  }
}

void TStagedUpdate::ReceiveEmptied() {
  try {
    FCommand.Receive();
  } catch (const rtl::ECommitInDoubt& loss) {
    // Emptying the table commits no row of a batch: its loss leaves none in doubt.
    throw rtl::EConnectionLost(loss);
  }
}

std::int64_t TStagedUpdate::Receive() {
  Advance();
  if (FFailure) std::rethrow_exception(std::exchange(FFailure, nullptr));
  FCommand.Receive();
  return FCommand.RowsAffected();
}

void TStagedUpdate::Empty() noexcept {
  FCommand.Send(FSql.empty);
  FEmptying = true;
}

void TStagedUpdate::Close() noexcept {
  FEmptying = false;
  FInserting = nullptr;
  FCommand.Send(FSql.drop);
}
