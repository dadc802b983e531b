/*
 * Gives each optional writer step a do-nothing default, so a concrete writer overrides only what
 * it supports: no batching, no failed, in-doubt, unmatched or given-back rows, and empty texts.
 * Source-structure initialisation is requested but ignored. SetReadValue and SetNull end in
 * SetValue here, so a writer that overrides SetValue alone still receives every column.
 */
#include "rows/DataWriter.h"

#include "base/ClassName.h"
#include "platform/rtl/Convert.h"

namespace {

// A function-local static gives the getters that return a reference one empty string, and it stays
// valid for as long as any caller holds that reference.
const std::string& NoRowsText() {
  static const std::string none;
  return none;
}

} // namespace

void TDataWriter::BeforeWork() {}

void TDataWriter::AfterWork() {}

void TDataWriter::BeginRecord() {}

void TDataWriter::SetValue(int, std::string) {}

void TDataWriter::SetReadValue(int column, std::string_view value, const dac::StoredNumber&) {
  SetValue(column, std::string(value));
}

// NULL becomes the empty text here, which matches the rule for destinations that cannot hold NULL.
void TDataWriter::SetNull(int column) { SetValue(column, {}); }

void TDataWriter::Write() {}

bool TDataWriter::IsBatchMode() const { return false; }

const std::string& TDataWriter::GetFailedRowsText() const { return NoRowsText(); }

std::string TDataWriter::GetErrorText() const { return {}; }

std::int64_t TDataWriter::GetFailedRowCount() const { return 0; }

std::int64_t TDataWriter::GetInDoubtRowCount() const { return 0; }

const std::string& TDataWriter::GetInDoubtRowsText() const { return NoRowsText(); }

std::int64_t TDataWriter::GetUnmatchedRowCount() const { return 0; }

const std::string& TDataWriter::GetUnmatchedRowsText() const { return NoRowsText(); }

std::string TDataWriter::GetBeforeWorkNotice() const { return {}; }

void TDataWriter::WriteRest() {}

std::int64_t TDataWriter::GetRowsAwaitingOutcome() const { return 0; }

void TDataWriter::SettleRows() {}

void TDataWriter::SetRowsAllowedToFail(std::int64_t) {}

std::int64_t TDataWriter::GetRowsGivenBack() const { return 0; }

std::string TDataWriter::GetDescription() const { return {}; }

bool TDataWriter::NeedInitBySourceTableStruct() const { return true; }

void TDataWriter::InitBySourceTableStruct(const TTableStruct&) {}

bool TDataWriter::NeedReadSourceSample() const { return false; }

void TDataWriter::ReadSourceSample(const TSampleRows&) {}

std::string TDataWriter::GetClassDescription() const {
  return "DataWriter class " + ClassNameOf(*this) + rtl::CRLF + " Desc: " + GetDescription();
}

int TDataWriter::GetFieldCount() const { return GetFieldNames().Count(); }
