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

/// The infinities and NaN as SQLite and C++ spell them ("inf", "-Infinity", "NaN", ...), blanks and
/// control characters around allowed, as a trim would. Ordinary numbers leave at their first character: this runs for every numeric
/// value written.
bool IsNonFiniteNumber(std::string_view value) {
  const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!value.empty() && blank(value.front())) value.remove_prefix(1);
  while (!value.empty() && blank(value.back())) value.remove_suffix(1);
  if (!value.empty() && (value.front() == '+' || value.front() == '-')) value.remove_prefix(1);
  if (value.empty() || (value.front() | 0x20) < 'a') return false;
  return rtl::SameText(value, "inf") || rtl::SameText(value, "infinity") || rtl::SameText(value, "nan");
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
