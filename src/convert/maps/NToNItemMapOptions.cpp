/*
 * Runs each selected pair of an N-to-N item map, one source table into its own destination table.
 * ConfigOne turns the run's item index into the pair's list position, selects the source, works
 * out the destination name, lets the destination column options make a missing table, and then
 * points the destination set at it. While one item's table is made, PrepareNextItem and
 * SendNextItems let those options describe and make the tables of later items, with FAheadItem
 * recording how far that went. Storing, loading and comparing go to the column options.
 */
#include "convert/maps/NToNItemMapOptions.h"

#include "base/log/Log.h"
#include "convert/dest/DestOptions.h"
#include "convert/dest/NItemDestSetOptions.h"
#include "convert/options/ConvertTypeOptions.h"
#include "convert/options/OptionsFactory.h"
#include "convert/source/NItemSourceSetOptions.h"
#include "convert/source/SourceOptions.h"
#include "platform/rtl/Convert.h"

#include <algorithm>

TNToNItemMapOptions::TNToNItemMapOptions(const TConvertTypeOptions& options, const TOptionsFactory& factory)
    : SourceColumnOptions(factory.NewItemMapSourceColumnOptions(options.SourceType)),
      DestColumnOptions(factory.NewItemMapDestColumnOptions(options.DestType)) {
  // Both column options work on the pairs held here.
  SourceColumnOptions->Items = &Items;
  DestColumnOptions->Items = &Items;
}

TNToNItemMapOptions::~TNToNItemMapOptions() = default;

void TNToNItemMapOptions::SetSourceSetOptions(TSourceSetOptions* sourceSet) {
  TItemMapOptions::SetSourceSetOptions(sourceSet);
  DestColumnOptions->SetSourceSetOptions(sourceSet);
}

void TNToNItemMapOptions::SetDestSetOptions(TDestSetOptions* destSet) {
  TItemMapOptions::SetDestSetOptions(destSet);
  DestColumnOptions->SetDestSetOptions(destSet);
}

int TNToNItemMapOptions::GetItemCount() const {
  // Example: pairs selected as yes, no, yes give 2; GetOriginIndex(1) then skips position 0 as the
  // 0th selected pair and returns position 2.
  return static_cast<int>(std::count_if(Items.begin(), Items.end(), [](const auto& item) { return item->Selected; }));
}

int TNToNItemMapOptions::GetOriginIndex(int index) const {
  int selected = -1;
  for (std::size_t position = 0; position < Items.size(); ++position)
    if (Items[position]->Selected && ++selected == index) return static_cast<int>(position);
  // Reached only when index is negative or not below the selected count.
  throw rtl::EInternalError("TNToNItemMapOptions.GetOriginIndex(" + std::to_string(index) + ")");
}

void TNToNItemMapOptions::ConfigOne(int index) {
  const int origin = GetOriginIndex(index);
  TItemMapItem& pair = *Items[static_cast<std::size_t>(origin)];
  auto& sourceSet = dynamic_cast<TNItemSourceSetOptions&>(*SourceSetOptions);
  auto& destSet = dynamic_cast<TNItemDestSetOptions&>(*DestSetOptions);
  // The destination's items are read once per run, before its first item.
  if (index == 0) {
    FAheadItem = 0;
    destSet.Refresh();
  }
  const std::string sourceName = pair.SourceName;
  const int sourceIndex = sourceSet.IndexOfItem(sourceName);
  // A pair whose source is not among the chosen tables fails before anything is made.
  if (sourceIndex < 0)
    throw rtl::EUserError("The source table \"" + sourceName + "\" of this pair is not among the chosen tables");
  sourceSet.SelectItem(sourceIndex);
  sourceSet.SourceOptions->RefreshedForItem = true;
  // A later item's table is described while this item's own may still be on its way, and goes
  // as soon as this one is ready.
  PrepareNextItem(index);

  // Computed by the same path NewPair uses, so names prepared ahead match the one ensured here.
  std::string destName = RunDestName(origin, sourceName);
  try {
    destName = DestColumnOptions->EnsureDestItem(index, destName);
  } catch (const std::exception& e) {
    // The item fails with the reason its table could not be made, not with whatever a later
    // look-up of the missing table says; the other items go on.
    TLog::GetDefaultLogger().Error(e.what());
    // The computed name is still written into the pair before rethrowing, so the pair shows which
    // table was meant.
    pair.DestName = destName;
    throw;
  }
  SendNextItems(index);
  pair.DestName = destName;
  // The destination is selected by its table name and the source's reference name.
  destSet.SelectItem({destName, sourceSet.SourceOptions->ReferenceName});
  destSet.DestOptions->IsNToNItem = true;
  DestColumnOptions->ConfigFieldsMap(sourceName);
  destSet.DestOptions->RefreshedForItem = true;
}

std::string TNToNItemMapOptions::RunDestName(int origin, const std::string& sourceName) const {
  const auto& sourceSet = dynamic_cast<const TNItemSourceSetOptions&>(*SourceSetOptions);
  const auto& destSet = dynamic_cast<const TNItemDestSetOptions&>(*DestSetOptions);
  std::string destName = DestColumnOptions->GetDestItemName(origin);
  if (destName.empty() || rtl::SameText(destName, "To Be Created"))
    destName = sourceSet.GetDefaultDestItemName(sourceName);
  // A table still to be created gets a name the destination takes; an existing one is written
  // under its own name.
  if (destSet.ContainOptions->IsNewItem(destName)) destName = destSet.ContainOptions->ToValidItemName(destName);
  return destName;
}

bool TNToNItemMapOptions::NewPair(int item, std::string& sourceName, std::string& destName) const {
  // An item past the last selected pair has no pair.
  if (item >= GetItemCount()) return false;
  const int origin = GetOriginIndex(item);
  sourceName = Items[static_cast<std::size_t>(origin)]->SourceName;
  if (dynamic_cast<const TNItemSourceSetOptions&>(*SourceSetOptions).IndexOfItem(sourceName) < 0) return false;
  destName = RunDestName(origin, sourceName);
  return dynamic_cast<const TNItemDestSetOptions&>(*DestSetOptions).ContainOptions->IsNewItem(destName);
}

void TNToNItemMapOptions::PrepareNextItem(int index) {
  // FAheadItem never moves back. Example: with ItemsAhead 1, at index 0 FAheadItem 0 is below 1,
  // so item 1 is described and FAheadItem becomes 1; at index 1 item 2 follows. With the base's 0,
  // nothing is ever described.
  FAheadItem = std::max(FAheadItem, index);
  if (FAheadItem >= index + DestColumnOptions->ItemsAhead()) return;
  // FAheadItem advances even when item has no new pair, so that item is not looked at again.
  const int item = ++FAheadItem;
  std::string sourceName;
  std::string destName;
  if (NewPair(item, sourceName, destName)) DestColumnOptions->PrepareNextDestItem(item, sourceName, destName);
}

void TNToNItemMapOptions::SendNextItems(int index) {
  std::string sourceName;
  std::string destName;
  // Making this item's table may have taken the name the later one was described under.
  if (FAheadItem > index)
    DestColumnOptions->SendNextDestItem(FAheadItem, NewPair(FAheadItem, sourceName, destName) ? destName : "");
  // Stops at the last item; items without a new pair are skipped but still counted in FAheadItem.
  while (FAheadItem < index + DestColumnOptions->ItemsAhead() && FAheadItem + 1 < GetItemCount()) {
    const int item = ++FAheadItem;
    if (!NewPair(item, sourceName, destName)) continue;
    DestColumnOptions->PrepareNextDestItem(item, sourceName, destName);
    DestColumnOptions->SendNextDestItem(item, destName);
  }
}

void TNToNItemMapOptions::AfterConvertOne(int index) { DestColumnOptions->AfterConvertOne(index); }

void TNToNItemMapOptions::EndItems() { DestColumnOptions->EndItems(); }

void TNToNItemMapOptions::SaveToFile(const std::string& fileName, const std::string& section) const {
  SourceColumnOptions->SaveToFile(fileName, section);
  DestColumnOptions->SaveToFile(fileName, section);
}

void TNToNItemMapOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
  SourceColumnOptions->LoadFromFile(fileName, section);
  DestColumnOptions->LoadFromFile(fileName, section);
}

bool TNToNItemMapOptions::IsSame(const TDataConvertModel& other) const {
  const auto& map = ModelAs<TNToNItemMapOptions>(other);
  // Sizes are compared first, so std::equal never reads past the end of map.Items; the source
  // column options take no part in the comparison.
  return Items.size() == map.Items.size() &&
         std::equal(Items.begin(), Items.end(), map.Items.begin(),
                    [](const auto& mine, const auto& theirs) { return mine->IsSameItem(*theirs); }) &&
         DestColumnOptions->IsSame(*map.DestColumnOptions);
}
