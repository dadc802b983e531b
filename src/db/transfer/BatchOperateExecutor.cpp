#include "db/transfer/BatchOperateExecutor.h"

#include "base/DBKind.h"
#include "base/FieldTypeClasses.h"
#include "base/log/Log.h"
#include "db/sql/SqlCreator.h"
#include "db/sql/ValueConverter.h"
#include "db/transfer/LargeValues.h"
#include "db/transfer/NumberBinding.h"
#include "db/transfer/ValueBinding.h"
#include "platform/dac/Connection.h"
#include "platform/dac/Transaction.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"
#include "rows/DataWriter.h"

#include <limits>
#include <optional>
#include <utility>

using dac::FieldType;

namespace {

struct BatchSizeStep {
  int maxWeight;
  int rows;
};

/// Rows per batch by the summed weight of a row's columns.
constexpr BatchSizeStep kBatchSizeSteps[] = {
    {19, 1000}, {24, 800}, {29, 600}, {34, 500}, {39, 400}, {44, 300}, {49, 200},
};
constexpr int kHeaviestBatchSize = 100;

constexpr int kDateColumnWeight = 2;
constexpr int kLobColumnWeight = 5;
constexpr int kOtherColumnWeight = 1;

/// The replay commits once at its end, so that a replay which cannot finish leaves none of
/// the batch's rows behind while they are all reported as rejected.
constexpr int kReplayCommitCount = std::numeric_limits<int>::max();

/// A batch goes out before it is full once its values hold this many bytes, so that rows of
/// large objects keep the buffered batch (its texts and its array elements) within a bounded size.
constexpr std::size_t kBatchByteBudget = std::size_t{16} << 20;

FieldType ArrayParamType(FieldType type) {
  if (IsIntegerKind(type)) return FieldType::ftInteger;
  if (IsFloatKind(type) || IsDecimalKind(type)) return FieldType::ftFloat;
  if (IsDateTimeFieldType(type)) return FieldType::ftString;
  return type;
}

} // namespace

TBatchOperateExecutor::TBatchOperateExecutor() = default;
TBatchOperateExecutor::~TBatchOperateExecutor() = default;

int TBatchOperateExecutor::CalcBatchSize(const std::vector<FieldType>& types) {
  int weight = 0;
  for (FieldType type : types) {
    if (IsDateTimeFieldType(type))
      weight += kDateColumnWeight;
    else if (IsLobFieldType(type))
      weight += kLobColumnWeight;
    else
      weight += kOtherColumnWeight;
  }
  for (const auto& step : kBatchSizeSteps)
    if (weight <= step.maxWeight) return step.rows;
  return kHeaviestBatchSize;
}

void TBatchOperateExecutor::Prepare() {
  ReadUseUnicode();
  // Updates and upserts send the statement their replay sends too; each names every parameter once.
  FUpdatesRows = FSqlCreator->GetLoadType() == TLoadType::Update;
  const bool insertsOnly = !FUpdatesRows && FSqlCreator->GetLoadType() != TLoadType::Upsert;
  FQuery->SetSQL(insertsOnly ? FSqlCreator->GetPlainInsertSql() : FSqlCreator->BuildSql());
  SetParamTypes();
  FBatchSize = CalcBatchSize(FParamTypes);
  FQuery->SetArraySize(static_cast<std::size_t>(FBatchSize));
  FRecordList.SetColumnCount(FieldCount());
  FRecordList.Clear();
  FRowsInBatch = 0;
  FBatchBytes = 0;
  FReplayQuery.SetConnection(*FConnection);
  FRowByRowExecutor.SetSqlCreator(*FSqlCreator);
  FRowByRowExecutor.SetFieldNames(*FFieldNames);
  FRowByRowExecutor.SetQuery(FReplayQuery, *FConnection);
  FRowByRowExecutor.ReferToReadValues();
}

void TBatchOperateExecutor::SetParamTypes() {
  dac::Params& params = FQuery->GetParams();
  if (static_cast<int>(params.Count()) != FieldCount())
    throw rtl::EInternalError("TBatchOperateExecutor.Prepare: the statement has " + std::to_string(params.Count()) +
                              " parameters for " + std::to_string(FieldCount()) + " fields" + rtl::CRLF +
                              FQuery->SQL());
  FParamTypes.clear();
  FParams.clear();
  FBindKinds.clear();
  for (int i = 0; i < FieldCount(); ++i) {
    FParamTypes.push_back(FSqlCreator->GetFieldType(i));
    FParams.push_back(&FQuery->ParamByName(FSqlCreator->GetParamName(i)));
    FBindKinds.push_back(BindKindOf(FParamTypes.back()));
    FParams.back()->SetDataType(ArrayParamType(FParamTypes.back()));
  }
}

void TBatchOperateExecutor::Finish() {
  // The record loop's WriteRest normally leaves nothing; rows given to WriteRow in a run that
  // ended without it are written here instead of being dropped while counted as written.
  WriteRest();
}

void TBatchOperateExecutor::BeginRow() {
  // A record that was begun but never written (the converter abandoned it) is not a row of
  // the batch: its slot and its array element are taken by the next record.
  FRecordList.StartRecordAfter(FRowsInBatch);
  // A column the record never gets a value for is NULL, in the array element and in a replay.
  for (int c = 0; c < FieldCount(); ++c) {
    FRecordList.SetNull(c);
    FParams[c]->SetNull(static_cast<std::size_t>(FRowsInBatch));
  }
}

void TBatchOperateExecutor::SetValue(int, int column, std::string value) {
  try {
    FBatchBytes += value.size();
    BindElement(column, static_cast<std::size_t>(FRowsInBatch), FRecordList.SetValue(column, std::move(value)), {});
  } catch (const std::exception&) {
    RaiseSetValueError("TBatchOperateExecutor", column);
  }
}

void TBatchOperateExecutor::SetReadValue(int, int column, std::string_view value, const dac::StoredNumber& number) {
  try {
    // The buffer keeps the text for a replay; the array element gets the column's form of it. A
    // value the buffer borrows from the reader fills the batch, so that this row's WriteRow sends
    // the batch before the reader moves on.
    FBatchBytes += IsBorrowedValue(value) ? kBatchByteBudget : value.size();
    BindElement(column, static_cast<std::size_t>(FRowsInBatch), KeepReadValue(FRecordList, column, value), number);
  } catch (const std::exception&) {
    RaiseSetValueError("TBatchOperateExecutor", column);
  }
}

void TBatchOperateExecutor::SetNull(int, int column) {
  FRecordList.SetNull(column);
  FParams[column]->SetNull(static_cast<std::size_t>(FRowsInBatch));
}

void TBatchOperateExecutor::BindElement(int column, std::size_t element, std::string_view value,
                                        const dac::StoredNumber& number) {
  BindColumnValue(FSqlCreator->GetConverter(column), FBindKinds[column], FParamTypes[column], value,
                  FParams[column]->Element(element), number, IsReferredValue(value));
}

void TBatchOperateExecutor::WriteRow(int rowIndex) {
  FRowIndex = rowIndex;
  ++FRowsInBatch;
  if (FRowsInBatch == FBatchSize || FBatchBytes >= kBatchByteBudget)
    ExecureBatch(FRowsInBatch);
  else
    FQuery->ArrayRowsFilled(static_cast<std::size_t>(FRowsInBatch));
}

void TBatchOperateExecutor::WriteRest() {
  if (FRowsInBatch > 0) ExecureBatch(FRowsInBatch);
  FRecordList.Clear();
}

bool TBatchOperateExecutor::NeedTransaction() const {
  // A batch of updates that matched fewer rows than it holds is undone and replayed row by row.
  const std::string& kind = FConnection->ProviderName();
  return kind == DBTypeSqlServer || kind == DBTypeOracle || FUpdatesRows;
}

bool TBatchOperateExecutor::EveryRowMatched(int rows) const {
  // The connection counts the rows an update matched, changed or not. The update key is unique
  // (else the writer sends updates row by row), so each row matches one row at most.
  return !FUpdatesRows || FQuery->RowsAffected() == rows;
}

void TBatchOperateExecutor::ExecureBatch(int rows) {
  // Whatever happens, the next batch starts from an empty buffer and arrays without values.
  struct ResetBatch {
    TBatchOperateExecutor& executor;
    ~ResetBatch() {
      executor.FRecordList.Clear();
      executor.FRowsInBatch = 0;
      executor.FBatchBytes = 0;
      executor.FQuery->GetParams().Clear();
    }
  } reset{*this};
  ClearFailedRows();
  std::optional<dac::Transaction> transaction;
  bool replay = false;
  try {
    if (NeedTransaction()) transaction.emplace(*FConnection, "TBatchOperateExecutor");
    FQuery->ExecuteArray(static_cast<std::size_t>(rows));
    replay = !EveryRowMatched(rows);
    if (replay)
      transaction->Rollback();
    else if (transaction)
      transaction->Commit();
  } catch (rtl::EConnectionLost& loss) {
    CountLostRows(loss, FRecordList, rows);
    throw;
  } catch (const std::exception& e) {
    TLog::GetDefaultLogger().Debug(std::string("TBatchOperateExecutor.ExecureBatch ") + rtl::CRLF + e.what());
    TLog::GetDefaultLogger().Debug(FQuery->SQL());
    if (transaction) RollbackBeside(*transaction, e);
    replay = true;
  }
  if (replay) WriteRowByRow(rows);
}

void TBatchOperateExecutor::WriteRowByRow(int rows) {
  ClearFailedRows();
  FErrors.Clear();
  std::string failedIndexes;
  std::vector<TReplayedRow> outcome(static_cast<std::size_t>(rows), TReplayedRow::Written);
  const int firstRow = FRowIndex + 1 - rows;
  try {
    FRowByRowExecutor.Prepare();
    FRowByRowExecutor.SetCommitCount(kReplayCommitCount);
    for (int j = 0; j < rows; ++j) {
      try {
        FRowByRowExecutor.BeginRow();
        for (int c = 0; c < FieldCount(); ++c) {
          if (FRecordList.IsNull(j, c))
            FRowByRowExecutor.SetNull(j, c);
          else
            FRowByRowExecutor.SetReadValue(j, c, FRecordList.GetValue(j, c), {});
        }
        FRowByRowExecutor.WriteRow(j);
      } catch (const rtl::EConnectionLost&) {
        throw;
      } catch (const ENoRowMatched& unmatched) {
        outcome[static_cast<std::size_t>(j)] = TReplayedRow::Unmatched;
        AddUnmatchedRow(j, unmatched);
      } catch (const std::exception& e) {
        outcome[static_cast<std::size_t>(j)] = TReplayedRow::Failed;
        ++FFailedRowCount;
        FFailedRowsText += RejectedRowLine(FRecordList.GetRecord(j));
        AddError(firstRow + j, e.what(), {});
        failedIndexes += " " + std::to_string(firstRow + j);
      }
    }
    FRowByRowExecutor.Finish();
  } catch (rtl::EConnectionLost& loss) {
    LoseReplayedBatch(loss, rows, outcome);
    throw;
  } catch (const std::exception& e) {
    RejectBatch(rows, e.what());
    rtl::RethrowWithContext("");
  }
  if (!failedIndexes.empty()) throw rtl::EUserError("Write error at index: " + failedIndexes);
  if (FUnmatchedRowCount > 0) throw ENoRowMatched();
}

void TBatchOperateExecutor::AddUnmatchedRow(int record, const ENoRowMatched& unmatched) {
  std::vector<std::string_view> line = FRecordList.GetRecord(record);
  line.push_back(unmatched.Message());
  ++FUnmatchedRowCount;
  FUnmatchedRowsText += RejectedRowLine(line);
}

void TBatchOperateExecutor::LoseReplayedBatch(const rtl::EConnectionLost& loss, int rows,
                                              const std::vector<TReplayedRow>& outcome) {
  // The replay commits once at its end: lost before, none of its rows is stored; lost during that
  // commit, the rows it wrote are in doubt. Rows that failed in the replay stay rejected, and
  // rows whose update matched nothing wrote nothing either way.
  const bool inDoubt = dynamic_cast<const rtl::ECommitInDoubt*>(&loss) != nullptr;
  FFailedRowCount = 0;
  FFailedRowsText.clear();
  for (int j = 0; j < rows; ++j) {
    const TReplayedRow row = outcome[static_cast<std::size_t>(j)];
    if (row == TReplayedRow::Unmatched) continue;
    const std::string line = RejectedRowLine(FRecordList.GetRecord(j));
    if (inDoubt && row == TReplayedRow::Written) {
      ++FInDoubtRowCount;
      FInDoubtRowsText += line;
    } else {
      ++FFailedRowCount;
      FFailedRowsText += line;
    }
  }
  FErrors.Clear();
  AddError(FRowIndex, loss.what(), {});
}

void TBatchOperateExecutor::RejectBatch(int rows, const std::string& message) {
  // Every row is rejected, also those whose update the replay found matching nothing.
  FUnmatchedRowCount = 0;
  FUnmatchedRowsText.clear();
  FFailedRowCount = rows;
  FFailedRowsText.clear();
  for (int j = 0; j < rows; ++j) FFailedRowsText += RejectedRowLine(FRecordList.GetRecord(j));
  AddError(FRowIndex + 1 - rows, message, {});
}
