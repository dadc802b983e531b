#include "db/transfer/UniDBWriter.h"

#include "db/sql/SqlCreator.h"
#include "db/transfer/BatchOperateExecutor.h"
#include "db/transfer/LoaderExecutor.h"
#include "db/transfer/OneByOneExecutor.h"
#include "db/transfer/SimpleUpsertExecutor.h"
#include "db/transfer/ValuesArrayExecutor.h"
#include "platform/dac/Connection.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"

namespace {

std::unique_ptr<TDBWriteExecutor> NewWriteExecutor(const std::string& writeMethod) {
  if (writeMethod == TUniDBWriter::WriteMethodLoader) return std::make_unique<TLoaderExecutor>();
  if (writeMethod == TUniDBWriter::WriteMethodBatchOperate) return std::make_unique<TBatchOperateExecutor>();
  if (writeMethod == TUniDBWriter::WriteMethodValuesArray) return std::make_unique<TValuesArrayExecutor>();
  if (writeMethod == TUniDBWriter::WriteMethodSimpleUpsert) return std::make_unique<TSimpleUpsertExecutor>();
  return std::make_unique<TOneByOneExecutor>();
}

} // namespace

TUniDBWriter::TUniDBWriter(const TDBImportSettings& settings) : TDBWriter(settings) {}

TUniDBWriter::~TUniDBWriter() = default;

void TUniDBWriter::SetConnection(dac::Connection& connection) {
  FConnection = &connection;
  FQuery.SetConnection(connection);
  FSqlCreator->SetConnection(connection);
}

void TUniDBWriter::BeforeWork() {
  FRowIndex = 0;
  FSkipWork = false;
  if (GetFieldNames().Empty()) throw rtl::EUserError("FieldNames is not init.");
  // A run that ended without AfterWork must not leave its transaction open into this one.
  EndExecutor();
  FConnectionLoss.reset();
  FBeforeWorkNotice.clear();
  OnBeforeWork();
  if (FSkipWork) return;
  EmptyTableForReplace();
  OnBeforeWrite();
  CreateExecutor();
}

void TUniDBWriter::EmptyTableForReplace() {
  if (GetLoadType() != TLoadType::Replace) return;
  // Rows that go before the first row is written are told, so that a run that fails later does
  // not take the old rows without a word. Truncating tells no count, so it is taken first.
  const std::string emptied = "Table " + FSqlCreator->GetQualifiedTableName() + " emptied: ";
  const std::int64_t rows = CountTableRows();
  FQuery.SetSQL(FSqlCreator->GetTruncateSql());
  try {
    FQuery.Execute();
    FBeforeWorkNotice = emptied + std::to_string(rows) + " rows deleted";
    return;
  } catch (const std::exception&) {
    // A user without the right to truncate may still delete the rows.
  }
  FQuery.SetSQL(FSqlCreator->GetDeleteSql());
  try {
    FQuery.Execute();
    FBeforeWorkNotice = emptied + std::to_string(FQuery.RowsAffected()) + " rows deleted";
  } catch (const std::exception&) {
    rtl::RethrowWithContext(FQuery.SQL() + rtl::CRLF + rtl::CRLF);
  }
}

std::int64_t TUniDBWriter::CountTableRows() {
  FQuery.SetSQL(FSqlCreator->GetCountSql());
  FQuery.Open();
  const std::int64_t rows = FQuery.Eof() ? 0 : rtl::StrToInt64(FQuery.AsString(std::size_t{0}));
  FQuery.Close();
  return rows;
}

void TUniDBWriter::CreateExecutor() {
  InitWriteMethod();
  auto executor = NewExecutor();
  executor->SetSqlCreator(*FSqlCreator);
  executor->SetFieldNames(GetFieldNames());
  executor->SetQuery(FQuery, *FConnection);
  executor->Prepare();
  FExecutor = std::move(executor);
}

void TUniDBWriter::AfterWork() {
  EndExecutor();
  OnAfterWork();
}

void TUniDBWriter::EndExecutor() {
  FFinishFailedRows = {};
  if (!FExecutor) return;
  const std::unique_ptr<TDBWriteExecutor> executor = std::move(FExecutor);
  const auto keepFailedRows = [&] {
    FFinishFailedRows = {executor->GetFailedRowCount(),   executor->GetFailedRowsText(),
                         executor->GetErrorText(),        executor->GetInDoubtRowCount(),
                         executor->GetInDoubtRowsText(),  executor->GetUnmatchedRowCount(),
                         executor->GetUnmatchedRowsText()};
  };
  try {
    executor->Finish();
  } catch (rtl::EConnectionLost& loss) {
    keepFailedRows();
    TellLostRows(loss);
    throw;
  } catch (...) {
    // A failed statement into a table that cannot undo it leaves rows in doubt without a loss.
    keepFailedRows();
    throw;
  }
  // Nothing was left to commit, but the rows before were lost with the connection: the writer
  // did not end well, and says so again.
  if (FConnectionLoss) {
    rtl::EConnectionLost loss(*FConnectionLoss);
    TellLostRows(loss);
    throw loss;
  }
}

template <typename Operation>
void TUniDBWriter::Forward(Operation operation) {
  try {
    operation();
  } catch (rtl::EConnectionLost& loss) {
    TellLostRows(loss);
    throw;
  }
}

void TUniDBWriter::TellLostRows(rtl::EConnectionLost& loss) {
  // Kept as raised, before anything is added, so that the copy raised again at the end is told once.
  if (!FConnectionLoss) FConnectionLoss = loss;
  const std::string linkEnd = FConnection->LinkEnd();
  if (!linkEnd.empty()) loss.SetMessage(linkEnd + rtl::CRLF + loss.Message());
  // The rows are counted once, by the item that ran them; this only says what became of them.
  std::string message = loss.Message() + rtl::CRLF + "The connection was lost: the rows on their way were rejected";
  if (GetInDoubtRowCount() > 0)
    message += ", or are in doubt where their commit was on its way when the connection went (check whether the "
               "table holds those before loading them again)";
  loss.SetMessage(message + ".");
}

void TUniDBWriter::BeginRecord() { FExecutor->BeginRow(); }

void TUniDBWriter::SetValue(int column, std::string value) { FExecutor->SetValue(FRowIndex, column, std::move(value)); }

void TUniDBWriter::SetReadValue(int column, std::string_view value, const dac::StoredNumber& number) {
  FExecutor->SetReadValue(FRowIndex, column, value, number);
}

void TUniDBWriter::SetNull(int column) { FExecutor->SetNull(FRowIndex, column); }

void TUniDBWriter::Write() {
  // The index moves on also when the row or its batch failed: the next row is another row,
  // and a batch counts its rows by it.
  try {
    Forward([this] { FExecutor->WriteRow(FRowIndex); });
  } catch (...) {
    ++FRowIndex;
    throw;
  }
  ++FRowIndex;
}

bool TUniDBWriter::IsBatchMode() const {
  return FWriteMethod != WriteMethodOneByOne && FWriteMethod != WriteMethodSimpleUpsert;
}

const std::string& TUniDBWriter::GetFailedRowsText() const {
  return FExecutor ? FExecutor->GetFailedRowsText() : FFinishFailedRows.RowsText;
}

std::string TUniDBWriter::GetErrorText() const {
  return FExecutor ? FExecutor->GetErrorText() : FFinishFailedRows.ErrorText;
}

std::int64_t TUniDBWriter::GetFailedRowCount() const {
  return FExecutor ? FExecutor->GetFailedRowCount() : FFinishFailedRows.Count;
}

std::int64_t TUniDBWriter::GetInDoubtRowCount() const {
  return FExecutor ? FExecutor->GetInDoubtRowCount() : FFinishFailedRows.InDoubtCount;
}

const std::string& TUniDBWriter::GetInDoubtRowsText() const {
  return FExecutor ? FExecutor->GetInDoubtRowsText() : FFinishFailedRows.InDoubtRowsText;
}

std::int64_t TUniDBWriter::GetUnmatchedRowCount() const {
  return FExecutor ? FExecutor->GetUnmatchedRowCount() : FFinishFailedRows.UnmatchedCount;
}

const std::string& TUniDBWriter::GetUnmatchedRowsText() const {
  return FExecutor ? FExecutor->GetUnmatchedRowsText() : FFinishFailedRows.UnmatchedRowsText;
}

void TUniDBWriter::WriteRest() {
  FRowIndex = 0;
  Forward([this] { FExecutor->WriteRest(); });
}

std::int64_t TUniDBWriter::GetRowsAwaitingOutcome() const {
  return FExecutor ? FExecutor->RowsAwaitingOutcome() : 0;
}

void TUniDBWriter::SettleRows() {
  if (FExecutor) Forward([this] { FExecutor->SettleRows(); });
}

void TUniDBWriter::SetRowsAllowedToFail(std::int64_t rows) {
  if (FExecutor) FExecutor->SetRowsAllowedToFail(rows);
}

std::int64_t TUniDBWriter::GetRowsGivenBack() const { return FExecutor ? FExecutor->GetRowsGivenBack() : 0; }

std::string TUniDBWriter::GetDescription() const { return "To Table: " + FSqlCreator->GetQualifiedTableName(); }

void TUniDBWriter::InitWriteMethod() { FWriteMethod = WriteMethodOneByOne; }

std::unique_ptr<TDBWriteExecutor> TUniDBWriter::NewExecutor() const { return NewWriteExecutor(FWriteMethod); }

void TUniDBWriter::OnBeforeWork() {}

void TUniDBWriter::OnBeforeWrite() {}

void TUniDBWriter::OnAfterWork() {}
