#include "db/transfer/ValuesArrayExecutor.h"

#include "base/log/Log.h"
#include "db/sql/SqlCreator.h"
#include "platform/dac/Connection.h"
#include "platform/dac/SqlLexer.h"
#include "platform/dac/Transaction.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/StringReplace.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <utility>

namespace {

constexpr std::string_view kMethod = "values_array";
constexpr std::string_view kOracle = "oracle";
constexpr std::string_view kMysql = "mysql";
/// Room in a packet besides the statement: command byte, header and margin.
constexpr std::size_t kPacketReserve = 4096;
/// A batch goes out in parts before its statement grows beyond this: memory stays bounded
/// while rows are large, yet a single row may use the whole packet.
constexpr std::size_t kMaxBatchBytes = std::size_t{16} << 20;
/// The point each statement goes back to when the server did not store its rows as given.
constexpr std::string_view kSavepoint = "values_array";

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '$'; }

/// Where the first VALUES keyword outside names, literals and comments ends; npos without one.
std::size_t ValuesKeywordEnd(const std::string& sql, dac::SqlSyntax syntax) {
  const std::string mask = dac::MaskSql(sql, syntax);
  constexpr std::string_view kKeyword = "values";
  for (std::size_t at = 0; at + kKeyword.size() <= mask.size(); ++at) {
    if (at > 0 && IsNameChar(mask[at - 1])) continue;
    const std::size_t end = at + kKeyword.size();
    if (end < mask.size() && IsNameChar(mask[end])) continue;
    if (rtl::SameText(std::string_view(mask).substr(at, kKeyword.size()), kKeyword)) return end;
  }
  return std::string::npos;
}

/// Why the server did not store rows rows as given by the statement command ran; empty when it
/// did: as many affected rows as rows and no warning or note.
std::string RefusalOf(const dac::Command& command, std::size_t rows) {
  // What the server skipped or changed is undone by the caller; the warning says why.
  if (command.WarningCount() > 0)
    return command.FirstWarning().empty() ? "The server raised a warning" : command.FirstWarning();
  const auto affected = command.RowsAffected();
  if (affected != static_cast<std::int64_t>(rows))
    return "The server stored " + std::to_string(affected) + " of " + std::to_string(rows) + " rows";
  return {};
}

std::string TrimRight(std::string text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())) != 0) text.pop_back();
  return text;
}

} // namespace

TValuesArrayExecutor::TStatementForm TValuesArrayExecutor::FormOf(std::string_view provider,
                                                                  const std::string& insertSql) {
  TStatementForm form;
  if (provider == kOracle) {
    const std::size_t insert = insertSql.find("insert ");
    form.Head = "insert all";
    form.RowTemplate =
        std::string(rtl::CRLF) + TrimRight(insertSql.substr(insert == std::string::npos ? 0 : insert + 7));
    form.Tail = std::string(rtl::CRLF) + "select 1 from dual";
    form.SingleRowHead = "insert ";
    return form;
  }
  std::string sql = insertSql;
  if (provider == kMysql) sql = rtl::StringReplace(sql, "insert into", "insert ignore into", rtl::ReplaceMode::First);
  const std::size_t end = ValuesKeywordEnd(sql, provider == kMysql ? dac::SqlSyntax::Mysql : dac::SqlSyntax::Sqlite);
  if (end == std::string::npos)
    throw rtl::EInternalError(std::string("TValuesArrayExecutor: the insert has no VALUES") + rtl::CRLF + sql);
  form.Head = sql.substr(0, end);
  form.RowTemplate = std::string(rtl::CRLF) + TrimRight(sql.substr(end));
  form.Separator = ",";
  form.SingleRowHead = form.Head;
  return form;
}

TValuesArrayExecutor::TValuesArrayExecutor() = default;
TValuesArrayExecutor::~TValuesArrayExecutor() = default;

void TValuesArrayExecutor::Prepare() {
  RequireInsertLoadType(kMethod);
  FProviderName = rtl::LowerCase(FConnection->ProviderName());
  FForm = FormOf(FProviderName, FSqlCreator->BuildSql());
  FSavepointSql = FSqlCreator->GetSavepointSql(kSavepoint);
  FRollbackToSavepointSql = FSqlCreator->GetRollbackToSavepointSql(kSavepoint);
  FRow.Prepare(*FSqlCreator, *FConnection, FieldCount());
  FRecordList.SetColumnCount(FieldCount());
  EndTransaction();
  FCommand.SetConnection(*FConnection);
  FBatchSize = kBatchRows;
  ReadPacketLimit();
}

void TValuesArrayExecutor::ReadPacketLimit() {
  FPacketLimit = std::numeric_limits<std::size_t>::max();
  // The session's limit is fixed when it begins, so the one it read then still holds.
  if (FProviderName == kMysql) FPacketLimit = static_cast<std::size_t>(FConnection->MaxAllowedPacket()) - kPacketReserve;
  FBatchLimit = std::min(FPacketLimit, kMaxBatchBytes);
}

void TValuesArrayExecutor::BeginRow() {
  FRecordList.StartRecordAfter(BatchEnd());
  FRow.Reset();
}

void TValuesArrayExecutor::SetValue(int, int column, std::string value) {
  try {
    FRow.Set(column, FRecordList.SetValue(column, std::move(value)));
  } catch (const std::exception&) {
    RaiseSetValueError("TValuesArrayExecutor", column);
  }
}

void TValuesArrayExecutor::SetNull(int, int column) {
  FRecordList.SetNull(column);
  FRow.SetNull(column);
}

void TValuesArrayExecutor::WriteRow(int rowIndex) {
  FRowIndex = rowIndex;
  ClearFailedRows();
  FErrors.Clear();
  FFailedIndexes.clear();
  FRowText.clear();
  FSqlCreator->AppendParamsWithLiterals(FForm.RowTemplate, FRow.Literals(), FRowText);
  const std::size_t alone = FForm.SingleRowHead.size() + FRowText.size();
  if (alone > FPacketLimit) {
    // The record stays unfinished: the next row takes its place in the batch.
    RejectRow(BatchEnd(), rowIndex,
              "The row is " + std::to_string(alone) + " bytes as a statement, more than the server accepts (" +
                  std::to_string(FPacketLimit + kPacketReserve) + " bytes, max_allowed_packet); it was not sent");
    return RaiseFailedRows();
  }
  try {
    if (!FRowSpans.empty() &&
        FBatchText.size() + FForm.Separator.size() + FRowText.size() + FForm.Tail.size() > FBatchLimit)
      SendBatchBefore(BatchEnd());
    FBatchText += FRowSpans.empty() ? FForm.Head : FForm.Separator;
    FRowSpans.push_back({FBatchText.size(), FRowText.size(), rowIndex});
    FBatchText += FRowText;
    if (FRowSpans.size() == static_cast<std::size_t>(kBatchRows)) SendBatch();
  } catch (const rtl::EConnectionLost& loss) {
    LoseRows(loss);
    throw;
  }
  RaiseFailedRows();
}

void TValuesArrayExecutor::SendBatchBefore(int record) {
  // Large rows: the rows before are committed at once, so that no more than a batch of them is
  // held uncommitted.
  const std::vector<std::string_view> held = FRecordList.GetRecord(record);
  std::vector<std::string> values(held.begin(), held.end());
  std::vector<bool> nulls;
  for (int c = 0; c < FieldCount(); ++c) nulls.push_back(FRecordList.IsNull(record, c));
  try {
    SendBatch();
    ReceiveSent();
    Commit();
  } catch (const rtl::EConnectionLost&) {
    // Never sent, this row is lost with the connection as well.
    ++FFailedRowCount;
    AppendRejectedRowLine(std::vector<std::string_view>(values.begin(), values.end()), FFailedRowsText);
    throw;
  }
  FRecordList.Append();
  for (int c = 0; c < FieldCount(); ++c) {
    if (nulls[static_cast<std::size_t>(c)])
      FRecordList.SetNull(c);
    else
      FRecordList.SetValue(c, std::move(values[static_cast<std::size_t>(c)]));
  }
}

void TValuesArrayExecutor::WriteRest() {
  ClearFailedRows();
  FErrors.Clear();
  FFailedIndexes.clear();
  try {
    SendBatch();
    ReceiveSent();
    Commit();
  } catch (const rtl::EConnectionLost& loss) {
    LoseRows(loss);
    throw;
  }
  RaiseFailedRows();
}

void TValuesArrayExecutor::Finish() { WriteRest(); }

void TValuesArrayExecutor::ClearBatch() {
  FBatchText.clear();
  FRowSpans.clear();
}

void TValuesArrayExecutor::SendBatch() {
  if (FRowSpans.empty()) return;
  ReceiveSent();
  if (CommitDue()) Commit();
  FBatchText += FForm.Tail;
  FUncommittedBytes += FBatchText.size();
  // The texts trade places, each keeping its storage: the next batch is built in the other.
  FSentText.swap(FBatchText);
  FSentSpans.swap(FRowSpans);
  FSentFirst = FBatchFirst;
  FSentSettled = 0;
  FBatchFirst = SentRecord(FSentSpans.size());
  ClearBatch();
  try {
    SetSavepoint();
  } catch (const rtl::EConnectionLost&) {
    throw;
  } catch (const std::exception& e) {
    // Nothing of the batch ran: its rows try one by one, each with a savepoint of its own.
    TLog::GetDefaultLogger().Debug(std::string("TValuesArrayExecutor.SendBatch ") + rtl::CRLF + e.what());
    return WriteRowByRow();
  }
  FCommand.Send(FSentText);
}

void TValuesArrayExecutor::ReceiveSent() {
  if (!FCommand.Sent()) return;
  std::string failure;
  try {
    FCommand.Receive();
    failure = RefusalOf(FCommand, FSentSpans.size());
  } catch (const rtl::EConnectionLost&) {
    throw;
  } catch (const std::exception& e) {
    failure = e.what();
  }
  if (failure.empty()) {
    for (std::size_t j = 0; j < FSentSpans.size(); ++j) FStoredRows.push_back({SentRecord(j), FSentSpans[j].RowIndex});
    FSentSettled = FSentSpans.size();
    return;
  }
  TLog::GetDefaultLogger().Debug(std::string("TValuesArrayExecutor.RunBatchSql ") + rtl::CRLF + failure);
  UndoStatement(failure);
  WriteRowByRow();
}

void TValuesArrayExecutor::SetSavepoint() {
  if (!FTransaction) FTransaction.emplace(*FConnection, "TValuesArrayExecutor");
  FConnection->ExecSQL(FSavepointSql);
}

void TValuesArrayExecutor::RunChecked(std::string_view statement, std::size_t rows) {
  SetSavepoint();
  std::string failure;
  try {
    FCommand.Execute(statement);
    failure = RefusalOf(FCommand, rows);
  } catch (const rtl::EConnectionLost&) {
    throw;
  } catch (const std::exception& e) {
    failure = e.what();
  }
  if (failure.empty()) return;
  UndoStatement(failure);
  throw rtl::EUserError(failure);
}

void TValuesArrayExecutor::UndoStatement(const std::string& failure) {
  try {
    FConnection->ExecSQL(FRollbackToSavepointSql);
  } catch (const rtl::EConnectionLost&) {
    throw;
  } catch (const std::exception& e) {
    TLog::GetDefaultLogger().Debug(std::string("TValuesArrayExecutor.UndoStatement ") + e.what());
    // The records stay: the batch's rows are replayed in a new transaction.
    RejectStoredRows("The server undid the transaction: " + failure);
    FTransaction.reset();
    FUncommittedBytes = 0;
  }
}

void TValuesArrayExecutor::WriteRowByRow() {
  for (std::size_t j = FSentSettled; j < FSentSpans.size(); ++j) {
    const TRowSpan& span = FSentSpans[j];
    FRowStatement.assign(FForm.SingleRowHead).append(FSentText, span.Offset, span.Length);
    try {
      RunChecked(FRowStatement, 1);
      FStoredRows.push_back({SentRecord(j), span.RowIndex});
    } catch (const rtl::EConnectionLost&) {
      throw;
    } catch (const std::exception& e) {
      RejectRow(SentRecord(j), span.RowIndex, e.what());
    }
    FSentSettled = j + 1;
  }
}

bool TValuesArrayExecutor::CommitDue() const {
  return FBatchFirst >= kCommitRows || FUncommittedBytes >= kMaxBatchBytes;
}

void TValuesArrayExecutor::Commit() {
  if (FTransaction) {
    try {
      FTransaction->Commit();
    } catch (const rtl::EConnectionLost&) {
      throw;
    } catch (const std::exception& e) {
      RollbackBeside(*FTransaction, e);
      RejectStoredRows(std::string("The commit failed: ") + e.what());
    }
  }
  FTransaction.reset();
  FStoredRows.clear();
  FUncommittedBytes = 0;
  // Every record before the batch's is settled: stored, rejected or lost.
  FRecordList.DropFirst(FBatchFirst);
  FBatchFirst = 0;
  FSentSpans.clear();
  FSentFirst = 0;
  FSentSettled = 0;
}

void TValuesArrayExecutor::EndTransaction() {
  FTransaction.reset();
  FStoredRows.clear();
  FUncommittedBytes = 0;
  FRecordList.Clear();
  FBatchFirst = 0;
  FSentSpans.clear();
  FSentFirst = 0;
  FSentSettled = 0;
  ClearBatch();
}

void TValuesArrayExecutor::RejectRow(int record, int rowIndex, const std::string& message) {
  ++FFailedRowCount;
  AppendRejectedRowLine(FRecordList.GetRecord(record), FFailedRowsText);
  AddError(rowIndex, message, {});
  FFailedIndexes += " " + std::to_string(rowIndex);
}

void TValuesArrayExecutor::RejectStoredRows(const std::string& message) {
  if (FStoredRows.empty()) return;
  for (const TStoredRow& row : FStoredRows) {
    ++FFailedRowCount;
    AppendRejectedRowLine(FRecordList.GetRecord(row.Record), FFailedRowsText);
  }
  const std::string range =
      std::to_string(FStoredRows.front().RowIndex) + "-" + std::to_string(FStoredRows.back().RowIndex);
  AddErrorAt(range, message, {});
  FFailedIndexes += " " + range;
  FStoredRows.clear();
}

void TValuesArrayExecutor::LoseRows(const rtl::EConnectionLost& loss) {
  const bool commitInDoubt = dynamic_cast<const rtl::ECommitInDoubt*>(&loss) != nullptr;
  for (const TStoredRow& row : FStoredRows) {
    ++(commitInDoubt ? FInDoubtRowCount : FFailedRowCount);
    AppendRejectedRowLine(FRecordList.GetRecord(row.Record), commitInDoubt ? FInDoubtRowsText : FFailedRowsText);
  }
  // Rows sent in a transaction that never committed, and rows never sent.
  const auto lose = [&](int record) {
    ++FFailedRowCount;
    AppendRejectedRowLine(FRecordList.GetRecord(record), FFailedRowsText);
  };
  for (std::size_t j = FSentSettled; j < FSentSpans.size(); ++j) lose(SentRecord(j));
  for (std::size_t j = 0; j < FRowSpans.size(); ++j) lose(BatchRecord(j));
  AddError(FRowIndex, loss.what(), {});
  EndTransaction();
}

void TValuesArrayExecutor::RaiseFailedRows() {
  if (!FFailedIndexes.empty()) throw rtl::EUserError("Write error at index: " + FFailedIndexes);
}
