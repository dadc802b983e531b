#include "db/transfer/ValueBinding.h"

#include "db/sql/SqlCreator.h"
#include "platform/dac/Params.h"
#include "platform/rtl/Convert.h"

void BindBooleanValue(dac::Param& param, std::size_t element, std::string_view value) {
  if (value.empty() || rtl::UpperCase(value) == "N/A") return;
  // An integer goes as itself: a MySQL tinyint(1) is read as Boolean, yet holds any small number.
  if (const auto number = rtl::TryStrToInt64(value)) return param.SetInt64(*number, element);
  param.SetBoolean(rtl::StrToBoolDef(value, false), element);
}

void BindDateValue(TSqlCreator& sqlCreator, std::string_view name, dac::Param& param, std::size_t element,
                   std::string_view date) {
  if (TSqlCreator::IsNullDate(date)) return;
  param.SetString(sqlCreator.ConvertDateValue(name, date), element);
}
