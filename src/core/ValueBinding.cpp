/*
 * Binds a boolean or a date string into one element of a parameter, leaving it unset for empty,
 * "N/A" or null-date input.
 */
#include "core/ValueBinding.h"

#include "db/SqlCreator.h"
#include "platform/dac/Params.h"
#include "platform/rtl/Convert.h"

void BindBooleanValue(dac::Param& param, std::size_t element, std::string_view value) {
  // Case is ignored, so "n/a" is skipped too. Text that does not read as a boolean binds false.
  if (value.empty() || rtl::UpperCase(value) == "N/A") return;
  param.SetBoolean(rtl::StrToBoolDef(value, false), element);
}

void BindDateValue(TSqlCreator& sqlCreator, std::string_view name, dac::Param& param, std::size_t element,
                   std::string_view date) {
  if (TSqlCreator::IsNullDate(date)) return;
  param.SetString(sqlCreator.ConvertDateValue(name, date), element);
}
