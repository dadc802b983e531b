/*
 * Collects rows into one of three in-memory blocks, hands each full block to a background loader
 * and judges finished loads on later calls. Prepare readies every block and takes one to fill.
 * BeginRow, SetValue, SetNull and WriteRow fill it, and at kBlockRows rows HandOver queues it and
 * SettleLoads waits only when no block is free. Judge frees loaded blocks and records refused ones
 * for RaiseRefusedBlocks; on a lost connection, the rows of the lost, filling and unsent blocks
 * count as failed or in doubt. WriteRest hands over the rest and waits for every load.
 */
#include "db/transfer/LoaderExecutor.h"

#include "db/sql/SqlCreator.h"
#include "db/sql/ValueConverter.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"

#include <utility>

using dac::FieldType;

namespace {

constexpr std::string_view kMethod = "loader";

/// The length in a column type such as "varchar(10)"; 0 when it has none.
int DeclaredSize(const std::string& columnType) {
  // For example, "varchar(10)" gives the text "10" between the brackets and so 10; with no "(", or
  // no ")" after it, the result is 0.
  const auto open = columnType.find('(');
  if (open == std::string::npos) return 0;
  const auto close = columnType.find(')', open);
  if (close == std::string::npos) return 0;
  return rtl::StrToIntDef(columnType.substr(open + 1, close - open - 1), 0);
}

} // namespace

TLoaderExecutor::TLoaderExecutor() = default;

// FLoader is declared before FBlocks, so the blocks are destroyed first; stopping here keeps the
// loader off tables that are being destroyed.
TLoaderExecutor::~TLoaderExecutor() {
  // A load on its way ends before the blocks go.
  if (FLoader) FLoader->Stop();
}

void TLoaderExecutor::SetQuery(dac::Query& query, dac::Connection& connection) {
  TDBWriteExecutor::SetQuery(query, connection);
  FLoader = std::make_unique<dac::BackgroundLoader>(connection);
}

void TLoaderExecutor::Prepare() {
  RequireInsertLoadType(kMethod);
  FSqlCreator->Prepare();
  FLoader->SetTableName(FSqlCreator->GetQualifiedTableName());
  DefineFields();
  // Each block is freed once, so FFree holds all three before one is taken to fill; the clear
  // keeps a second Prepare from pushing duplicates.
  FFree.clear();
  for (TBlock& block : FBlocks) {
    block.Table.Open();
    block.Records.SetColumnCount(FieldCount());
    FreeBlock(block);
  }
  FFilling = FFree.back();
  FFree.pop_back();
  FBatchSize = kBlockRows;
  FLoader->Start();
}

void TLoaderExecutor::DefineFields() {
  for (TBlock& block : FBlocks) block.Table.ClearFields();
  FFieldTypes.clear();
  FBindKinds.clear();
  FReadsDates.clear();
  for (int i = 0; i < FieldCount(); ++i) {
    const FieldType type = FSqlCreator->GetFieldType(i);
    // Only string columns pass their declared length; every other type gets 0.
    const bool sized = type == FieldType::ftString || type == FieldType::ftWideString;
    for (TBlock& block : FBlocks)
      block.Table.AddField(FieldName(i), type, sized ? DeclaredSize(FSqlCreator->GetColumnDBType(i)) : 0);
    FFieldTypes.push_back(type);
    FBindKinds.push_back(BindKindOf(type));
    // A date the converter writes in the one form loads as it stands, fraction digits and all;
    // only a user's own format is read here. A time column takes the time alone.
    const bool oneForm = FSqlCreator->GetConverter(i).WritesDatesInOneForm() && type != FieldType::ftTime;
    FReadsDates.push_back(FBindKinds.back() == TBindKind::Date && FSqlCreator->HasDateExpression(i) && !oneForm);
  }
}

void TLoaderExecutor::BeginRow() {
  // Cancel drops a record appended by an earlier BeginRow that never reached WriteRow, and
  // StartRecordAfter(Rows) reuses that record's slot in Records.
  FFilling->Table.Cancel();
  FFilling->Table.Append();
  FFilling->Records.StartRecordAfter(FFilling->Rows);
}

void TLoaderExecutor::SetValue(int, int column, std::string value) {
  try {
    // Records keeps the value as given, for the rejected-rows lines, while the field gets its
    // bound form.
    const std::string& given = FFilling->Records.SetValue(column, std::move(value));
    dac::Value& field = FFilling->Table.Field(static_cast<std::size_t>(column));
    if (FReadsDates[column])
      BindFormattedDate(column, given, field);
    else
      BindColumnValue(FSqlCreator->GetConverter(column), FBindKinds[column], FFieldTypes[column], given, field);
  } catch (const std::exception&) {
    // Any failure to bind becomes the set-value error naming the column.
    RaiseSetValueError("TLoaderExecutor", column);
  }
}

void TLoaderExecutor::BindFormattedDate(int column, std::string_view value, dac::Value& field) {
  // The field is cleared first, so each null case returns with the field NULL.
  field.SetNull();
  const std::string_view date = rtl::TrimmedView(value);
  if (FSqlCreator->GetConverter(column).IsNullIfValue(value) || IsNullMarker(TBindKind::Date, value) ||
      TValueConverter::IsNullDate(date))
    return;
  field.SetText(FSqlCreator->DateTimeText(column, date));
}

void TLoaderExecutor::SetNull(int, int column) {
  FFilling->Records.SetNull(column);
  FFilling->Table.Field(static_cast<std::size_t>(column)).SetNull();
}

void TLoaderExecutor::WriteRow(int rowIndex) {
  FRowIndex = rowIndex;
  FFilling->Table.Post();
  // Rows counts posted records; only the posting that fills the block hands it over, after
  // clearing the outcome so that only this call's loads are reported.
  if (++FFilling->Rows < kBlockRows) return;
  ClearFailedRows();
  FErrors.Clear();
  FRefusedRanges.clear();
  HandOver();
  SettleLoads(false);
  RaiseRefusedBlocks();
}

void TLoaderExecutor::WriteRest() {
  FFilling->Table.Cancel();
  ClearFailedRows();
  FErrors.Clear();
  FRefusedRanges.clear();
  // An empty block is not queued.
  if (FFilling->Rows > 0) HandOver();
  SettleLoads(true);
  RaiseRefusedBlocks();
}

void TLoaderExecutor::Finish() {
  WriteRest();
  FLoader->Stop();
  for (TBlock& block : FBlocks) block.Table.Close();
}

void TLoaderExecutor::HandOver() {
  TBlock& block = *FFilling;
  // For example, FRowIndex 1999 with 2000 rows gives "0-1999"; a last block of 500 rows ending at
  // 2499 gives "2000-2499".
  block.Range = std::to_string(FRowIndex + 1 - block.Rows) + "-" + std::to_string(FRowIndex);
  FFilling = nullptr;
  FLoader->Queue(block.Table);
}

void TLoaderExecutor::SettleLoads(bool all) {
  using Wait = dac::BackgroundLoader::Wait;
  // The call waits for every load only when asked, and for one only when no block is free to take
  // the next rows; otherwise it takes only the loads already done.
  const auto settled = FLoader->Settle(all ? Wait::ForAll : FFree.empty() ? Wait::ForOne : Wait::None);
  std::vector<TBlock*> unsent;
  for (const dac::MemTable* table : settled.Unsent) unsent.push_back(&BlockOf(*table));
  for (const auto& load : settled.Loads) Judge(load, unsent);
  // HandOver left FFilling null, and a block freed by the loads above takes its place.
  if (!FFilling) {
    FFilling = FFree.back();
    FFree.pop_back();
  }
  // Rows handed over after a lost connection that was reported before: never sent.
  if (!unsent.empty()) {
    for (TBlock* block : unsent) {
      CountBlockRows(*block, false);
      FreeBlock(*block);
    }
    const rtl::EConnectionLost loss("The connection was lost before these rows were sent");
    AddError(FRowIndex, loss.what(), {});
    throw loss;
  }
}

void TLoaderExecutor::Judge(const dac::BackgroundLoader::Loaded& load, std::vector<TBlock*>& unsent) {
  TBlock& block = BlockOf(*load.Table);
  if (load.ConnectionLost) {
    // Whatever was collected and not sent goes with the connection as well.
    if (FFilling) {
      FFilling->Table.Cancel();
      // The exchange leaves FFilling null, so that LoseBlocks takes a fresh block to fill.
      unsent.push_back(std::exchange(FFilling, nullptr));
    }
    LoseBlocks(block, load.Failure, unsent);
    std::rethrow_exception(load.Failure);
  }
  // A refused block is freed all the same once its rows are counted.
  if (load.Failure) RejectBlock(block, load.Failure);
  FreeBlock(block);
}

TLoaderExecutor::TBlock& TLoaderExecutor::BlockOf(const dac::MemTable& table) {
  for (TBlock& block : FBlocks)
    if (&block.Table == &table) return block;
  throw rtl::EInternalError("TLoaderExecutor: the background loader reported a table of no block");
}

void TLoaderExecutor::RejectBlock(TBlock& block, const std::exception_ptr& failure) {
  std::string message = "The block was not loaded";
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    message = e.what();
  } catch (...) {}
  CountBlockRows(block, false);
  AddErrorAt(block.Range, message, {});
  // Refused blocks are joined by CRLF, one line each, such as "0-1999, the block was not loaded: "
  // followed by the loader's message.
  FRefusedRanges +=
      (FRefusedRanges.empty() ? "" : std::string(rtl::CRLF)) + block.Range + ", the block was not loaded: " + message;
}

void TLoaderExecutor::LoseBlocks(TBlock& block, const std::exception_ptr& failure,
                                 const std::vector<TBlock*>& unsent) {
  bool inDoubt = false;
  std::string message;
  try {
    std::rethrow_exception(failure);
  } catch (const rtl::ECommitInDoubt& e) {
    inDoubt = true;
    message = e.what();
  } catch (const std::exception& e) {
    message = e.what();
  }
  CountBlockRows(block, inDoubt);
  FreeBlock(block);
  for (TBlock* other : unsent) {
    CountBlockRows(*other, false);
    FreeBlock(*other);
  }
  // A fresh block to fill lets the writer take rows again after the error is raised.
  FFilling = FFree.back();
  FFree.pop_back();
  AddError(FRowIndex, message, {});
}

void TLoaderExecutor::CountBlockRows(const TBlock& block, bool inDoubt) {
  std::string& lines = inDoubt ? FInDoubtRowsText : FFailedRowsText;
  for (int j = 0; j < block.Rows; ++j) AppendRejectedRowLine(block.Records.GetRecord(j), lines);
  (inDoubt ? FInDoubtRowCount : FFailedRowCount) += block.Rows;
}

void TLoaderExecutor::FreeBlock(TBlock& block) {
  block.Table.Empty();
  block.Records.Clear();
  block.Rows = 0;
  block.Range.clear();
  FFree.push_back(&block);
}

void TLoaderExecutor::RaiseRefusedBlocks() {
  if (!FRefusedRanges.empty()) throw rtl::EUserError("Write error at index: " + FRefusedRanges);
}
