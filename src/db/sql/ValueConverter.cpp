#include "db/sql/ValueConverter.h"

#include "base/Log.h"
#include "formats/TableStruct.h"
#include "platform/rtl/Convert.h"

#include <algorithm>

TValueConverter::TValueConverter(TTableStruct& tableStruct, const TNumberFormatParser& numberParser,
                                 std::string_view name, dac::FieldType fieldType)
    : FTableStruct(&tableStruct), FNumberParser(&numberParser), FName(name), FFieldType(fieldType) {
  const int nullIf = tableStruct.NullIfs.IndexOfName(name);
  if (nullIf >= 0) FNullIf = tableStruct.NullIfs.ValueFromIndex(nullIf);
  ReadDateFormat();
}

void TValueConverter::ReadDateFormat() {
  FDateConversion = FTableStruct->DateFormatParser().ResolveConversion(FTableStruct->DateFormats.Values(FName));
}

bool TValueConverter::IsNullIfValue(std::string_view value) const { return FNullIf && rtl::SameText(*FNullIf, value); }

bool TValueConverter::IsNullDate(std::string_view value) {
  static constexpr std::string_view kNullDates[] = {
      "", "-", "--", "null", "0000-00-00 00:00:00.0", "00-00-0000", "0/0/0 0:0:0.0"};
  return std::find(std::begin(kNullDates), std::end(kNullDates), value) != std::end(kNullDates) ||
         rtl::SameText(value, "N/A");
}

const std::string& TValueConverter::ConvertDate(std::string_view value) const {
  return FTableStruct->DateFormatParser().ConvertValue(value, FDateConversion);
}

rtl::TDateTime TValueConverter::ParseDate(std::string_view value) {
  TDateFormatParser& parser = FTableStruct->DateFormatParser();
  if (FDateConversion.Setting.empty()) {
    const std::string format = parser.DetectFormat(value);
    FTableStruct->DateFormats.SetValues(FName, format);
    FDateConversion = parser.ResolveConversion(format);
  }
  return parser.ParseDateTime(value, FDateConversion.Setting);
}

std::string TValueConverter::ParseNumber(std::string_view value, std::string_view target) {
  if (FNumberFormat == TNumberFormat::nfUndefined) {
    FNumberFormat = FNumberParser->Classify(value);
    TLog::GetDefaultLogger().Debug("In TSqlCreator.ParseNumber, " + FName + " => " +
                                   std::string(NumberFormatName(FNumberFormat)));
  }
  return FNumberParser->Render(value, FNumberFormat, target);
}
