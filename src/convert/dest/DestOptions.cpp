/*
 * Keeps the shared bookkeeping of a destination item: the field names in order, name=value lists
 * of date formats and NULLIF values, and a list of flagged names, all keyed by field name. The
 * per-index getters look the field's name up in these lists. PrepareConvert either reuses a
 * refresh just made for the item or refreshes again, then lets the concrete destination choose its
 * writer.
 */
#include "convert/dest/DestOptions.h"

#include "base/text/ListText.h"

#include <utility>

TDestOptions::~TDestOptions() = default;

bool TDestOptions::IsSame(const TDataConvertModel& other) const {
  const auto& options = ModelAs<TDestOptions>(other);
  return DestFieldNames == options.DestFieldNames && DateFormats == options.DateFormats && NullIfs == options.NullIfs;
}

rtl::StringList TDestOptions::GetDestFieldNames() const { return {}; }

void TDestOptions::RefreshAfterNTo1First(const rtl::StringList&) {}

void TDestOptions::PrepareConvert(TClock& clock) {
  // std::exchange clears the flag as it reads it, so the reuse covers one preparation only and the
  // next one refreshes.
  if (std::exchange(RefreshedForItem, false))
    ApplyDestFields();
  else
    Refresh();
  // The writer is chosen only after the fields are applied or refreshed.
  PrepareDataWriter(clock);
}

void TDestOptions::ClearDestItems() {
  // All four lists are emptied together, so no format, NULLIF value or flag outlives its field.
  DestFieldNames.Clear();
  DateFormats.Clear();
  NullIfs.Clear();
  FlaggedFields.Clear();
}

void TDestOptions::AddDestItem(const TDestItemInfo& item) {
  // A date format survives only when the field has a name, a format was given, and a matcher
  // exists that treats the field as a date.
  const bool keepDateFormat =
      !item.Name.empty() && !item.DateFormat.empty() && DateFormatMatcher && DateFormatMatcher->IsDateField(item.Name);
  AddItem(item, keepDateFormat);
}

void TDestOptions::AddDestItemRaw(const TDestItemInfo& item) {
  AddItem(item, !item.Name.empty() && !item.DateFormat.empty());
}

void TDestOptions::AddItem(const TDestItemInfo& item, bool keepDateFormat) {
  DestFieldNames.Add(item.Name);
  if (keepDateFormat) SetValueOfName(DateFormats, item.Name, item.DateFormat);
  if (!item.NullIf.empty()) SetValueOfName(NullIfs, item.Name, item.NullIf);
  if (item.Flag) FlaggedFields.Add(item.Name);
}

// The index must lie within DestFieldNames; the value is looked up by that field's name.
std::string TDestOptions::GetDateFormat(int index) const { return ValueOfName(DateFormats, DestFieldNames[index]); }

std::string TDestOptions::GetNullIf(int index) const { return ValueOfName(NullIfs, DestFieldNames[index]); }

bool TDestOptions::IsFlagged(int index) const { return FlaggedFields.IndexOf(DestFieldNames[index]) >= 0; }
