/*
 * Pairs match on selection and source name; an empty destination matches any.
 */
#include "convert/options/ItemMapItem.h"

bool TItemMapItem::IsSameItem(const TItemMapItem& other) const {
  return Selected == other.Selected && SourceName == other.SourceName &&
         (DestName.empty() || DestName == other.DestName);
}
