/*
 * IsSame holds whenever ModelAs accepts other, since there is nothing to compare.
 */
#include "convert/maps/1To1ItemMapOptions.h"

bool T1To1ItemMapOptions::IsSame(const TDataConvertModel& other) const {
  ModelAs<T1To1ItemMapOptions>(other);
  return true;
}
