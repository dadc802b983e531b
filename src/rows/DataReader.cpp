/*
 * Default reader behaviour: texts built from the record index and class name, opening variants
 * that fall back to Open, and a filtered path that passes GetValue through with no stored number
 * and no NULLs.
 */
#include "rows/DataReader.h"

#include "base/ClassName.h"
#include "platform/rtl/Convert.h"

std::int64_t TDataReader::GetRecordIndex() const { return FRecordIndex; }

std::string TDataReader::GetPositionText() const { return " Row " + std::to_string(FRecordIndex); }

bool TDataReader::HasHeader() const { return FHasHeader; }

std::string TDataReader::GetClassDescription() const {
  return "DataReader class " + ClassNameOf(*this) + rtl::CRLF + " Desc: " + GetDescription();
}

void TDataReader::OpenAll() { Open(); }

void TDataReader::OpenFirst(std::int64_t) { Open(); }

std::string_view TDataReader::FilteredValue(int column) { return GetValue(column); }

dac::StoredNumber TDataReader::FilteredNumber(int) { return {}; }

bool TDataReader::IsNullValue(int) { return false; }

bool TDataReader::ReadFiltered(int column, std::string_view& value, dac::StoredNumber& number) {
  // These are virtual calls, so a subclass that overrides only IsNullValue, FilteredValue or
  // FilteredNumber still changes what this combined read returns.
  if (IsNullValue(column)) return true;
  value = FilteredValue(column);
  number = FilteredNumber(column);
  return false;
}

bool TDataReader::IsRecordCountEstimated() { return false; }
