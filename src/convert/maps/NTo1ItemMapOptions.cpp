/*
 * Runs N source items into one destination: each item selects its source and marks the single
 * destination as first, last or in between.
 */
#include "convert/maps/NTo1ItemMapOptions.h"

#include "convert/dest/DestOptions.h"
#include "convert/dest/DestSetOptions.h"
#include "convert/source/SourceSetOptions.h"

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
