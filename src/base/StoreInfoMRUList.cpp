#include "base/StoreInfoMRUList.h"

#include "base/StringUtils.h"
#include "platform/rtl/Files.h"

#include <algorithm>

namespace {

std::string ListFileName(const std::string& listName) {
  return rtl::AppDataFolder() + "recent_" + listName + "_list.txt";
}

/// The item with the line breaks of its fields turned into blanks. Names come from outside (a
/// logon's description holds a file path); a line break kept would start a line of its own in
/// the list file, naming any file of the user's for deletion when that line drops out.
TStoreInfoDesc OneLine(const TStoreInfoDesc& item) {
  return TStoreInfoDesc{ReplaceLineBreaks(item.DateText), ReplaceLineBreaks(item.FileName),
                        ReplaceLineBreaks(item.ItemName)};
}

} // namespace

TStoreInfoMRUList::TStoreInfoMRUList(const std::string& listName, int maxCount)
    : FMaxCount(maxCount), FStore(ListFileName(listName), maxCount) {
  TStoreInfoDesc item;
  for (int i = 0; i < FStore.Count(); ++i) {
    item.FromString(FStore.GetItem(i));
    FNameIndex.SetValues(EscapeName(item.ItemName), item.FileName);
  }
}

void TStoreInfoMRUList::Add(const TStoreInfoDesc& newItem) {
  const TStoreInfoDesc item = OneLine(newItem);
  TStoreInfoDesc stored;
  for (int i = FStore.Count() - 1; i >= 0; --i) {
    GetItem(i, stored);
    if (stored.ItemName != item.ItemName) continue;
    FStore.Delete(i);
    rtl::DeleteFile(stored.FileName);
  }
  // The line the store drops is its last one, also in a file edited to hold more lines than
  // the maximum; only that item's file goes.
  if (FStore.Count() >= FMaxCount) {
    GetItem(FStore.Count() - 1, stored);
    rtl::DeleteFile(stored.FileName);
  }
  FStore.Add(item.ToString());
  FNameIndex.SetValues(EscapeName(item.ItemName), item.FileName);
}

void TStoreInfoMRUList::GetItem(int index, TStoreInfoDesc& item) const { item.FromString(FStore.GetItem(index)); }

std::string TStoreInfoMRUList::FindFileName(std::string_view name) const { return FNameIndex.Values(EscapeName(name)); }

std::string TStoreInfoMRUList::EscapeName(std::string_view name) {
  std::string escaped = ReplaceLineBreaks(name);
  std::replace(escaped.begin(), escaped.end(), '=', '~');
  return escaped;
}
