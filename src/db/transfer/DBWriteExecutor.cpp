/*
 * Provides the common ground of the write strategies: no-op hooks for strategies that neither
 * buffer nor defer rows, a capped error list, and the lists of rows that failed, are in doubt or
 * matched nothing. CountLostRows and AddUnwrittenRows fill those lists from a TRecordList.
 * ClearFailedRows resets all of them together, the rows given back included.
 */
#include "db/transfer/DBWriteExecutor.h"

#include "base/log/Log.h"
#include "base/text/TxtLine.h"
#include "db/sql/SqlCreator.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Transaction.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"

#include <algorithm>

void TDBWriteExecutor::WriteRest() {}

std::int64_t TDBWriteExecutor::RowsAwaitingOutcome() const { return 0; }

void TDBWriteExecutor::SettleRows() {}

void TDBWriteExecutor::BeginRow() {}

void TDBWriteExecutor::SetQuery(dac::Query& query, dac::Connection& connection) {
  FQuery = &query;
  FConnection = &connection;
}

// Entries are joined by CR LF with nothing after the last one; no entries give an empty text.
std::string TDBWriteExecutor::GetErrorText() const {
  std::string text;
  for (int i = 0; i < FErrors.Count(); ++i) {
    if (i > 0) text += rtl::CRLF;
    text += FErrors[i];
  }
  return text;
}

// Needs SetQuery first, because it reads FConnection; an absent or unreadable option leaves false.
void TDBWriteExecutor::ReadUseUnicode() {
  FUseUnicode = false;
  if (FConnection->HasSpecificOption("UseUnicode"))
    FUseUnicode = rtl::StrToBoolDef(FConnection->SpecificOption("UseUnicode"), false);
}

void TDBWriteExecutor::AddError(int rowIndex, const std::string& message, const std::string& statement) {
  AddErrorAt(std::to_string(rowIndex), message, statement);
}

void TDBWriteExecutor::AddErrorAt(const std::string& rows, const std::string& message, const std::string& statement) {
  // After the 50th entry, the next call adds the marker once and moves the count to 51. From then
  // on every call adds nothing, and the marker itself is never logged.
  if (FErrorCount == kMaxErrorEntries) {
    FErrors.Add("Write Error Count>50");
    ++FErrorCount;
  }
  if (FErrorCount > kMaxErrorEntries) return;
  const std::string entry = "At: " + rows + ", " + message + rtl::CRLF + statement;
  FErrors.Add(entry);
  TLog::GetDefaultLogger().Error(entry);
  ++FErrorCount;
}

void TDBWriteExecutor::RequireInsertLoadType(std::string_view method) const {
  const TLoadType loadType = FSqlCreator->GetLoadType();
  if (IsKeyedLoadType(loadType))
    throw rtl::EUserError("The write method \"" + std::string(method) +
                          "\" only inserts rows; it cannot write the load type \"" +
                          std::string(LoadTypeText(loadType)) + "\"");
}

void TDBWriteExecutor::AppendRejectedRowLine(std::span<const std::string_view> values, std::string& out) {
  AppendTxtLine(values, out);
}

void TDBWriteExecutor::CountLostRows(const rtl::EConnectionLost& loss, const TRecordList& records, int count) {
  ClearFailedRows();
  // A rtl::ECommitInDoubt loss files the rows as in doubt, any other loss as failed. Earlier
  // outcomes are cleared first, so only this loss shows.
  AddUnwrittenRows(records, 0, count, dynamic_cast<const rtl::ECommitInDoubt*>(&loss) != nullptr);
  FErrors.Clear();
  AddError(FRowIndex, loss.what(), {});
}

void TDBWriteExecutor::AddUnwrittenRows(const TRecordList& records, int first, int end, bool inDoubt) {
  int& count = inDoubt ? FInDoubtRowCount : FFailedRowCount;
  std::string& lines = inDoubt ? FInDoubtRowsText : FFailedRowsText;
  for (int record = first; record < end; ++record) AppendRejectedRowLine(records.GetRecord(record), lines);
  // An end before first adds no lines and counts zero.
  count += std::max(end - first, 0);
}

void TDBWriteExecutor::ClearFailedRows() {
  FFailedRowCount = 0;
  FFailedRowsText.clear();
  FInDoubtRowCount = 0;
  FInDoubtRowsText.clear();
  FUnmatchedRowCount = 0;
  FUnmatchedRowsText.clear();
  FRowsGivenBack = 0;
}

void TDBWriteExecutor::RollbackBeside(dac::Transaction& transaction, const std::exception& original) {
  // Catching the rollback's own failure keeps the original exception as the one the caller goes on
  // raising.
  try {
    transaction.Rollback();
  } catch (const std::exception& e) {
    TLog::GetDefaultLogger().Error(std::string("Rollback failed: ") + e.what() + rtl::CRLF +
                                   "after: " + original.what());
  }
}

void TDBWriteExecutor::SetReadValue(int rowIndex, int column, std::string_view value, const dac::StoredNumber&) {
  SetValue(rowIndex, column, std::string(value));
}

void TDBWriteExecutor::RaiseSetValueError(std::string_view executor, int column) const {
  rtl::RethrowWithContext(std::string(executor) + ".SetValue " + FieldName(column) + rtl::CRLF);
}
