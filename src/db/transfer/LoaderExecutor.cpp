#include "db/transfer/LoaderExecutor.h"

#include "db/sql/SqlCreator.h"
#include "db/sql/ValueConverter.h"
#include "platform/dac/Loader.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"

#include <utility>

using dac::FieldType;

namespace {

constexpr std::string_view kMethod = "loader";

/// The length in a column type such as "varchar(10)"; 0 when it has none.
int DeclaredSize(const std::string& columnType) {
  const auto open = columnType.find('(');
  if (open == std::string::npos) return 0;
  const auto close = columnType.find(')', open);
  if (close == std::string::npos) return 0;
  return rtl::StrToIntDef(columnType.substr(open + 1, close - open - 1), 0);
}

} // namespace

TLoaderExecutor::TLoaderExecutor() = default;
TLoaderExecutor::~TLoaderExecutor() = default;

void TLoaderExecutor::SetQuery(dac::Query& query, dac::Connection& connection) {
  TDBWriteExecutor::SetQuery(query, connection);
  FLoader = std::make_unique<dac::Loader>(connection);
}

void TLoaderExecutor::Prepare() {
  RequireInsertLoadType(kMethod);
  FSqlCreator->Prepare();
  FLoader->SetTableName(FSqlCreator->GetQualifiedTableName());
  DefineFields();
  FVirtualTable.Open();
  FRecordList.SetColumnCount(FieldCount());
  FRecordList.Clear();
  FRowsInBlock = 0;
  FBatchSize = kBlockRows;
}

void TLoaderExecutor::DefineFields() {
  FVirtualTable.ClearFields();
  FFieldTypes.clear();
  FBindKinds.clear();
  FReadsDates.clear();
  for (int i = 0; i < FieldCount(); ++i) {
    const FieldType type = FSqlCreator->GetFieldType(i);
    const bool sized = type == FieldType::ftString || type == FieldType::ftWideString;
    FVirtualTable.AddField(FieldName(i), type, sized ? DeclaredSize(FSqlCreator->GetColumnDBType(i)) : 0);
    FFieldTypes.push_back(type);
    FBindKinds.push_back(BindKindOf(type));
    // A date the converter writes in the one form loads as it stands, fraction digits and all;
    // only a user's own format is read here. A time column takes the time alone.
    const bool oneForm = FSqlCreator->GetConverter(i).WritesDatesInOneForm() && type != FieldType::ftTime;
    FReadsDates.push_back(FBindKinds.back() == TBindKind::Date && FSqlCreator->HasDateExpression(i) && !oneForm);
  }
}

void TLoaderExecutor::BeginRow() {
  FVirtualTable.Cancel();
  FVirtualTable.Append();
  FRecordList.StartRecordAfter(FRowsInBlock);
}

void TLoaderExecutor::SetValue(int, int column, std::string value) {
  try {
    const std::string& given = FRecordList.SetValue(column, std::move(value));
    dac::Value& field = FVirtualTable.Field(static_cast<std::size_t>(column));
    if (FReadsDates[column])
      BindFormattedDate(column, given, field);
    else
      BindColumnValue(FSqlCreator->GetConverter(column), FBindKinds[column], FFieldTypes[column], given, field);
  } catch (const std::exception& e) {
    RaiseSetValueError("TLoaderExecutor", column, e);
  }
}

void TLoaderExecutor::BindFormattedDate(int column, std::string_view value, dac::Value& field) {
  field.SetNull();
  const std::string_view date = rtl::TrimmedView(value);
  if (FSqlCreator->GetConverter(column).IsNullIfValue(value) || IsNullMarker(TBindKind::Date, value) ||
      TValueConverter::IsNullDate(date))
    return;
  field.SetText(FSqlCreator->DateTimeText(column, date));
}

void TLoaderExecutor::SetNull(int, int column) {
  FRecordList.SetNull(column);
  FVirtualTable.Field(static_cast<std::size_t>(column)).SetNull();
}

void TLoaderExecutor::WriteRow(int rowIndex) {
  FRowIndex = rowIndex;
  FVirtualTable.Post();
  ++FRowsInBlock;
  if (FRowsInBlock == kBlockRows) LoadBlock();
}

void TLoaderExecutor::WriteRest() {
  FVirtualTable.Cancel();
  if (FRowsInBlock > 0) LoadBlock();
}

void TLoaderExecutor::Finish() {
  WriteRest();
  FVirtualTable.Close();
}

void TLoaderExecutor::LoadBlock() {
  const int rows = FRowsInBlock;
  // Loaded or refused, the next block starts from an empty table.
  struct EmptyBlock {
    TLoaderExecutor& executor;
    ~EmptyBlock() {
      executor.FVirtualTable.Empty();
      executor.FRecordList.Clear();
      executor.FRowsInBlock = 0;
    }
  } empty{*this};
  ClearFailedRows();
  FErrors.Clear();
  try {
    FLoader->LoadFromDataSet(FVirtualTable);
  } catch (rtl::EConnectionLost& loss) {
    CountLostRows(loss, FRecordList, rows);
    throw;
  } catch (const std::exception& e) {
    const int first = FRowIndex + 1 - rows;
    const std::string range = std::to_string(first) + "-" + std::to_string(FRowIndex);
    FFailedRowCount = rows;
    for (int j = 0; j < rows; ++j) FFailedRowsText += RejectedRowLine(FRecordList.GetRecord(j));
    AddErrorAt(range, e.what(), {});
    throw rtl::Exception("Write error at index: " + range + ", the block was not loaded: " + e.what());
  }
}
