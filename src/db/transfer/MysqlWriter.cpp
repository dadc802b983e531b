#include "db/transfer/MysqlWriter.h"

#include "db/sql/SqlCreator.h"
#include "db/transfer/NumberBinding.h"
#include "formats/TableStruct.h"
#include "db/transfer/MysqlStrictMode.h"
#include "platform/dac/Query.h"
#include "platform/rtl/Convert.h"

#include <exception>
#include <string_view>
#include <utility>

namespace {

/// The spellings of the infinities and NaN, as SQLite and C++ write them, in lower case.
constexpr std::string_view kNonFiniteNumbers[] = {"inf", "+inf", "-inf", "infinity", "+infinity", "-infinity",
                                                  "nan", "+nan", "-nan"};

bool IsNonFiniteNumber(std::string_view value) {
  const std::string lower = rtl::LowerCase(rtl::Trim(value));
  for (const auto spelling : kNonFiniteNumbers)
    if (lower == spelling) return true;
  return false;
}

} // namespace

void TMysqlWriter::SetValue(int column, std::string value) {
  if (IsNumericKind(FSqlCreator->GetFieldType(column)) && IsNonFiniteNumber(value)) {
    const TTableStruct* table = GetTableStruct();
    const std::string name = table && column < table->FieldNames.Count() ? table->FieldNames[column] : std::string();
    throw rtl::EConvertError("Table \"" + (table ? table->TableName : std::string()) + "\", column \"" + name +
                             "\": MySQL cannot hold the value \"" + value + "\"");
  }
  TUniDBWriter::SetValue(column, std::move(value));
}

void TMysqlWriter::BeforeWork() {
  EnterStrictMode();
  try {
    TUniDBWriter::BeforeWork();
  } catch (...) {
    RestoreSqlModeAfterFailure();
    throw;
  }
}

void TMysqlWriter::AfterWork() {
  try {
    TUniDBWriter::AfterWork();
  } catch (...) {
    RestoreSqlModeAfterFailure();
    throw;
  }
  RestoreSqlMode();
}

void TMysqlWriter::EnterStrictMode() {
  // A run that ended without AfterWork left the session strict; its mode from before stays the one to restore.
  // Without a connection there is no session to change; the base raises for it.
  if (FPreviousSqlMode || !FConnection) return;
  std::string previous = SessionSqlMode(*FConnection);
  SetSessionSqlMode(*FConnection, WithWriterModes(previous));
  FPreviousSqlMode = std::move(previous);
}

void TMysqlWriter::RestoreSqlMode() {
  if (!FPreviousSqlMode) return;
  const std::string previous = std::move(*FPreviousSqlMode);
  FPreviousSqlMode.reset();
  SetSessionSqlMode(*FConnection, previous);
}

void TMysqlWriter::RestoreSqlModeAfterFailure() noexcept {
  try {
    RestoreSqlMode();
  } catch (const std::exception&) {
    // The failure that ended the work, and the rows it lost, are what the caller must see.
  }
}

void TMysqlWriter::InitWriteMethod() {
  const std::string loadType = rtl::LowerCase(GetLoadType());
  FSqlCreator->ClassifyColumns();
  const bool insertsOnly = loadType == "append" || loadType == "replace";
  FWriteMethod = insertsOnly && !FSqlCreator->HasBlobColumns() ? WriteMethodBatchOperate : WriteMethodOneByOne;
}
