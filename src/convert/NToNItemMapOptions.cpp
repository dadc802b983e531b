/*
 * Maps the selected pairs of an N-to-N task onto the item indexes of a run. GetOriginIndex turns a
 * run index into a list position by counting only selected pairs. ConfigOne uses it to point the
 * source set at the pair's source table and the destination set at the resolved destination name,
 * which it stores back into the pair. The sets must be the N-item kinds, or the reference
 * dynamic_cast raises std::bad_cast.
 */
#include "convert/NToNItemMapOptions.h"

#include "convert/DestOptions.h"
#include "convert/NItemDestSetOptions.h"
#include "convert/NItemSourceSetOptions.h"
#include "convert/SourceOptions.h"
#include "platform/rtl/Convert.h"

#include <algorithm>

int TNToNItemMapOptions::GetItemCount() const {
  return static_cast<int>(std::count_if(Items.begin(), Items.end(), [](const auto& item) { return item->Selected; }));
}

int TNToNItemMapOptions::GetOriginIndex(int index) const {
  int selected = -1;
  // With pairs selected as [no, yes, no, yes], index 1 returns position 3; a negative index never
  // matches and raises.
  for (std::size_t position = 0; position < Items.size(); ++position)
    if (Items[position]->Selected && ++selected == index) return static_cast<int>(position);
  throw rtl::Exception("TNToNItemMapOptions.GetOriginIndex(" + std::to_string(index) + ")");
}

void TNToNItemMapOptions::ConfigOne(int index) {
  TItemMapItem& pair = *Items[static_cast<std::size_t>(GetOriginIndex(index))];
  auto& sourceSet = dynamic_cast<TNItemSourceSetOptions&>(*SourceSetOptions);
  auto& destSet = dynamic_cast<TNItemDestSetOptions&>(*DestSetOptions);
  const int sourceIndex = sourceSet.IndexOfItem(pair.SourceName);
  if (sourceIndex < 0)
    throw rtl::Exception("The source table \"" + pair.SourceName + "\" of this pair is not among the chosen tables");
  sourceSet.SelectItem(sourceIndex);

  std::string destName = pair.DestName;
  // SameText ignores letter case, so "to be created" also falls back to the source's default
  // destination name.
  if (destName.empty() || rtl::SameText(destName, "To Be Created"))
    destName = sourceSet.GetDefaultDestItemName(pair.SourceName);
  // A table still to be created gets a name the destination takes; an existing one is written
  // under its own name.
  if (destSet.ContainOptions->IsNewItem(destName)) destName = destSet.ContainOptions->ToValidItemName(destName);
  // Written back, so a later ConfigOne of the same pair finds a name and skips the default.
  pair.DestName = destName;
  destSet.SelectItem({destName, sourceSet.SourceOptions->ReferenceName});
  destSet.DestOptions->IsNToNItem = true;
}

bool TNToNItemMapOptions::IsSame(const TDataConvertModel& other) const {
  const auto& map = ModelAs<TNToNItemMapOptions>(other);
  // Size is checked first because std::equal with three iterators reads as many items of map as
  // this holds.
  return Items.size() == map.Items.size() &&
         std::equal(Items.begin(), Items.end(), map.Items.begin(),
                    [](const auto& mine, const auto& theirs) { return mine->IsSameItem(*theirs); });
}
