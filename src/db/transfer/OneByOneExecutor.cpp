#include "db/transfer/OneByOneExecutor.h"

#include "base/log/Log.h"
#include "db/dialects/DBHelper.h"
#include "db/dialects/DBHelperFactory.h"
#include "db/sql/SqlCreator.h"
#include "db/sql/ValueConverter.h"
#include "db/transfer/LargeValues.h"
#include "db/transfer/NumberBinding.h"
#include "db/transfer/ValueBinding.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Query.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"
#include "rows/DataWriter.h"

#include <exception>

namespace {

/// SQL Server takes at most this many bytes of an ordinary text parameter.
constexpr std::size_t kSqlServerTextLimit = 4000;
/// Date traces are logged only for the first rows of a strategy.
constexpr int kDateTraceRows = 20;

/// The longest prefix of at most limit bytes that does not split a UTF-8 sequence.
std::string CutUtf8(std::string text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
  return text;
}

} // namespace

TOneByOneExecutor::TOneByOneExecutor() = default;

// A strategy that is freed without Finish leaves no transaction open behind it: the transaction
// rolls back what it wrote since the last commit rather than committing it in silence.
TOneByOneExecutor::~TOneByOneExecutor() = default;

void TOneByOneExecutor::SetQuery(dac::Query& query, dac::Connection& connection) {
  TDBWriteExecutor::SetQuery(query, connection);
  FDBHelper = CreateDBHelper(connection.ProviderName());
}

bool TOneByOneExecutor::UseTransaction() const { return FDBHelper && FDBHelper->UseTransaction(); }

void TOneByOneExecutor::Prepare() {
  try {
    FDateTrace.clear();
    FProviderName = rtl::LowerCase(FConnection->ProviderName());
    if (!FDBHelper) throw rtl::EInternalError("No SQL dialect for " + FConnection->ProviderName());
    FBatchSize = FDBHelper->GetCommitCount();
    FUpdatesRows = FSqlCreator->GetLoadType() == TLoadType::Update;
    ReadUseUnicode();
    ResetConnectionState();
    FQuery->SetSQL(FSqlCreator->BuildSql());
    // The data-access layer keeps large-object parameters in a prepared statement as well, so
    // the statement is prepared once whatever the columns.
    FQuery->Prepare();
    FUncommitted.SetColumnCount(FieldCount());
    ForgetUncommitted();
    BindParams();
    ReadFieldTypes();
  } catch (const std::exception&) {
    rtl::RethrowWithContext(FQuery->SQL() + rtl::CRLF);
  }
}

void TOneByOneExecutor::ResetConnectionState() {
  FTransaction.reset();
  if (UseTransaction() && FConnection->InTransaction()) FConnection->Rollback();
  if (FQuery->Prepared()) FQuery->Unprepare();
}

void TOneByOneExecutor::BindParams() {
  FParams.clear();
  for (int i = 0; i < FieldCount(); ++i) FParams.push_back(&FQuery->ParamByName(FSqlCreator->GetParamName(i)));
}

void TOneByOneExecutor::ReadFieldTypes() {
  FFieldTypes.clear();
  FBindKinds.clear();
  for (int i = 0; i < FieldCount(); ++i) {
    FFieldTypes.push_back(FSqlCreator->GetFieldType(i));
    FBindKinds.push_back(BindKindOf(FFieldTypes.back()));
    FParams[i]->SetDataType(FFieldTypes.back()); // a NULL of this column is a typed NULL
  }
}

void TOneByOneExecutor::BeginRow() { FUncommitted.StartRecordAfter(static_cast<int>(FUncommittedRows.size())); }

void TOneByOneExecutor::SetValue(int, int column, std::string value) {
  try {
    const std::string& kept = FUncommitted.SetValue(column, std::move(value));
    BindValue(column, kept, IsReferredValue(kept));
  } catch (const std::exception&) {
    RaiseSetValueError("TOneByOneExecutor", column);
  }
}

void TOneByOneExecutor::SetReadValue(int rowIndex, int column, std::string_view value,
                                     const dac::StoredNumber& number) {
  if (!FRefersToReadValues) return TDBWriteExecutor::SetReadValue(rowIndex, column, value, number);
  try {
    BindValue(column, FUncommitted.BorrowValue(column, value), true);
  } catch (const std::exception&) {
    RaiseSetValueError("TOneByOneExecutor", column);
  }
}

void TOneByOneExecutor::SetNull(int, int column) {
  FUncommitted.SetNull(column);
  FParams[column]->SetNull();
}

void TOneByOneExecutor::BindValue(int column, std::string_view value, bool refer) {
  dac::Param& param = *FParams[column];
  TValueConverter& converter = FSqlCreator->GetConverter(column);
  const TBindKind kind = FBindKinds[column];
  // Row indexes only grow, so past the traced rows the trace would never be logged: build none.
  if (kind == TBindKind::Date && FRowIndex < kDateTraceRows)
    FDateTrace += converter.Name() + "=>\"" + std::string(rtl::TrimmedView(value)) + "\"    ";
  BindColumnValue(converter, kind, FFieldTypes[column], value, param.Element(0), {}, refer);
  if (param.IsNull()) return;
  const bool isLob = kind == TBindKind::BinaryLob || kind == TBindKind::CharacterLob;
  if (FProviderName == "dbf" && isLob && value.empty()) return param.SetNull();
  if (FProviderName == "sql server" && kind == TBindKind::Text)
    param.SetString(CutUtf8(std::string(value), kSqlServerTextLimit));
}

void TOneByOneExecutor::WriteRow(int rowIndex) {
  FRowIndex = rowIndex;
  ClearFailedRows();
  try {
    // After a commit the next transaction begins with the next row, so that a connection lost
    // in between takes that row with it and no row already committed.
    if (UseTransaction() && !FTransaction) FTransaction.emplace(*FConnection, "TOneByOneExecutor");
    FQuery->Execute();
  } catch (rtl::EConnectionLost& loss) {
    FDateTrace.clear();
    FTransaction.reset();
    CountLostRows(loss, FUncommitted, static_cast<int>(FUncommittedRows.size()) + 1);
    ForgetUncommitted();
    throw;
  } catch (const std::exception& e) {
    LogDateTrace();
    FDateTrace.clear();
    rtl::RethrowWithContext(FQuery->SQL() + rtl::CRLF);
  }
  FDateTrace.clear();
  // The connection counts the rows an update matched, changed or not: none means the key is
  // not in the target. Nothing was written, so the row joins no commit.
  if (FUpdatesRows && FQuery->RowsAffected() == 0) throw ENoRowMatched();
  FUncommittedRows.push_back(rowIndex);
  FUncommittedBytes += FUncommitted.GetRecordBytes(static_cast<int>(FUncommittedRows.size()) - 1);
  if (!UseTransaction())
    ForgetUncommitted(); // the statement committed on its own
  else if (CommitDue())
    CommitWritten();
}

bool TOneByOneExecutor::CommitDue() const {
  return (FRowIndex + 1) % FBatchSize == 0 || FUncommittedBytes >= kCommitBytes;
}

void TOneByOneExecutor::CommitWritten() {
  try {
    FTransaction->Commit();
  } catch (rtl::EConnectionLost& loss) {
    FTransaction.reset();
    CountLostRows(loss, FUncommitted, static_cast<int>(FUncommittedRows.size()));
    ForgetUncommitted();
    throw;
  } catch (const std::exception& e) {
    // Whatever the failed commit left behind is undone, so that no row counted as failed is
    // committed later with the next rows.
    RollbackBeside(*FTransaction, e);
    FTransaction.reset();
    std::string indexes;
    for (int row : FUncommittedRows) indexes += " " + std::to_string(row);
    const std::string message = "Commit error at index: " + indexes + rtl::CRLF + e.what();
    FErrors.Clear();
    FFailedRowCount = static_cast<int>(FUncommittedRows.size());
    for (int record = 0; record < FFailedRowCount; ++record)
      AppendRejectedRowLine(FUncommitted.GetRecord(record), FFailedRowsText);
    AddError(FRowIndex, message, {});
    ForgetUncommitted();
    throw rtl::EUserError(message);
  }
  FTransaction.reset();
  ForgetUncommitted();
}

void TOneByOneExecutor::ForgetUncommitted() {
  if (FUncommittedBytes >= kCommitBytes) {
    // The buffer keeps its values for reuse; large ones are given back instead.
    FUncommitted = TRecordList();
    FUncommitted.SetColumnCount(FieldCount());
  }
  FUncommitted.Clear();
  FUncommittedRows.clear();
  FUncommittedBytes = 0;
}

void TOneByOneExecutor::LogDateTrace() {
  if (FRowIndex > kDateTraceRows || FDateTrace.empty()) return;
  TLog::GetDefaultLogger().Error("In TUniDBWriter.Write, All Date: " + FDateTrace);
  FDateTrace.clear();
}

void TOneByOneExecutor::Finish() {
  FDateTrace.clear();
  ClearFailedRows();
  struct Unprepare {
    dac::Query& query;
    ~Unprepare() {
      if (query.Prepared()) query.Unprepare();
    }
  } unprepare{*FQuery};
  // The transaction, not the connection, tells whether rows wait for their commit: a connection
  // that was lost no longer says it is in a transaction.
  if (FTransaction) CommitWritten();
}
