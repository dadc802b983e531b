#include "convert/ItemMapOptions.h"

#include "convert/DestOptions.h"
#include "convert/DestSetOptions.h"
#include "convert/SourceSetOptions.h"

int TItemMapOptions::GetItemCount() const { return SourceSetOptions->GetItemCount(); }

bool T1To1ItemMapOptions::IsSame(const TDataConvertModel& other) const {
  ModelAs<T1To1ItemMapOptions>(other);
  return true;
}

void TNTo1ItemMapOptions::ConfigOne(int index) {
  SourceSetOptions->SelectItem(index);
  TDestOptions& dest = *DestSetOptions->DestOptions;
  dest.IsNTo1Item = true;
  dest.IsFirstItem = index == 0;
  dest.IsLastItem = index == GetItemCount() - 1;
}

bool TNTo1ItemMapOptions::IsSame(const TDataConvertModel& other) const {
  ModelAs<TNTo1ItemMapOptions>(other);
  return true;
}
