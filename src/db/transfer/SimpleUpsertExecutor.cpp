/*
 * Writes each row with an UPDATE and, when that matched no row, an INSERT, both made by filling
 * the SQL creator's templates with the row's literal texts, inside one transaction per row.
 * Prepare must run first: it fetches both templates and sizes the literals and the one-record list
 * to the field count. BeginRow resets both buffers, SetValue and SetNull fill them side by side,
 * and WriteRow runs the statements. The record list keeps the values as given, for counting a row
 * lost with the connection.
 */
#include "db/transfer/SimpleUpsertExecutor.h"

#include "db/sql/SqlCreator.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Transaction.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"

#include <utility>

TSimpleUpsertExecutor::TSimpleUpsertExecutor() = default;
TSimpleUpsertExecutor::~TSimpleUpsertExecutor() = default;

void TSimpleUpsertExecutor::Prepare() {
  FSqlCreator->Prepare();
  try {
    FUpdateTemplate = FSqlCreator->GetUpdateSql();
  } catch (const std::exception&) {
    rtl::RethrowWithContext("TSimpleUpsertExecutor.Prepare: ");
  }
  FInsertTemplate = FSqlCreator->GetInsertSql();
  FRow.Prepare(*FSqlCreator, *FConnection, FieldCount());
  FRecordList.SetColumnCount(FieldCount());
  FRecordList.Clear();
  FRowQuery.SetConnection(*FConnection);
  FRowQuery.SetParamCheck(false);
}

void TSimpleUpsertExecutor::Finish() {}

void TSimpleUpsertExecutor::BeginRow() {
  // The list holds at most this one row: a row begun and never written is emptied and taken again
  // rather than appended.
  FRecordList.StartRecordAfter(0);
  FRow.Reset();
}

void TSimpleUpsertExecutor::SetValue(int, int column, std::string value) {
  try {
    // The literal is made from the record list's own copy of the value. A bad column or a value
    // the column cannot hold becomes this executor's set-value error for the column.
    FRow.Set(column, FRecordList.SetValue(column, std::move(value)));
  } catch (const std::exception&) {
    RaiseSetValueError("TSimpleUpsertExecutor", column);
  }
}

void TSimpleUpsertExecutor::SetNull(int, int column) {
  FRecordList.SetNull(column);
  FRow.SetNull(column);
}

void TSimpleUpsertExecutor::WriteRow(int rowIndex) {
  FRowIndex = rowIndex;
  ClearFailedRows();
  FErrors.Clear();
  try {
    WriteUpsert();
  } catch (rtl::EConnectionLost& loss) {
    CountLostRows(loss, FRecordList, 1);
    throw;
  } catch (const std::exception&) {
    // FStatement is cleared when WriteUpsert begins, so a failure before any statement ran carries
    // an empty prefix.
    rtl::RethrowWithContext(FStatement + rtl::CRLF);
  }
}

void TSimpleUpsertExecutor::WriteUpsert() {
  FStatement.clear();
  dac::Transaction transaction(*FConnection, "TSimpleUpsertExecutor");
  // Zero matched rows means no row has the key, so the INSERT runs; a row matched but left
  // unchanged still counts and is not inserted.
  if (Run(FSqlCreator->FillParamsWithLiterals(FUpdateTemplate, FRow.Literals())) == 0)
    Run(FSqlCreator->FillParamsWithLiterals(FInsertTemplate, FRow.Literals()));
  // Reached only when neither statement raised, a server warning included.
  transaction.Commit();
}

std::int64_t TSimpleUpsertExecutor::Run(const std::string& statement) {
  FStatement = statement;
  FRowQuery.SetSQL(statement);
  FRowQuery.Execute();
  // Any warning rejects the row, with the server's first warning text or a generic one when that
  // text is empty.
  if (FRowQuery.WarningCount() > 0)
    throw rtl::EUserError(FRowQuery.FirstWarning().empty() ? "The server raised a warning" : FRowQuery.FirstWarning());
  return FRowQuery.RowsAffected();
}
