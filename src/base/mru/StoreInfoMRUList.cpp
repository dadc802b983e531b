#include "base/mru/StoreInfoMRUList.h"

#include "base/text/StringUtils.h"
#include "platform/rtl/Files.h"

#include <filesystem>

namespace {

std::string ListFileName(const std::string& listName) {
  return rtl::AppDataFolder() + "recent_" + listName + "_list.txt";
}

/// The item with the line breaks of its fields turned into blanks. Names come from outside (a
/// logon's description holds a file path); a line break kept would start a line of its own in
/// the list file.
TStoreInfoDesc OneLine(const TStoreInfoDesc& item) {
  return TStoreInfoDesc{ReplaceLineBreaks(item.DateText), ReplaceLineBreaks(item.FileName),
                        ReplaceLineBreaks(item.ItemName)};
}

/// Whether fileName, with every link resolved, is a file directly in folder. "../", links to
/// other folders and links to other files all lead out of it.
bool LiesDirectlyIn(const std::string& fileName, const std::string& folder) {
  const std::filesystem::path path(fileName);
  if (!path.is_absolute()) return false;
  std::error_code error;
  const auto file = std::filesystem::canonical(path, error);
  if (error || !std::filesystem::is_regular_file(file, error)) return false;
  const auto home = std::filesystem::canonical(folder, error);
  return !error && file.parent_path() == home;
}

/// Deletes an item's own file; a file elsewhere is left alone.
void DeleteItemFile(const std::string& fileName) {
  if (LiesDirectlyIn(fileName, rtl::AppDataFolder())) rtl::DeleteFile(fileName);
}

} // namespace

TStoreInfoMRUList::TStoreInfoMRUList(const std::string& listName, int maxCount)
    : FMaxCount(maxCount), FStore(ListFileName(listName), maxCount) {
  TStoreInfoDesc item;
  for (int i = FStore.Count() - 1; i >= 0; --i) {
    if (!item.FromString(FStore.GetItem(i))) FStore.Forget(i);
  }
}

void TStoreInfoMRUList::Add(const TStoreInfoDesc& newItem) {
  const TStoreInfoDesc item = OneLine(newItem);
  TStoreInfoDesc stored;
  for (int i = FStore.Count() - 1; i >= 0; --i) {
    GetItem(i, stored);
    if (stored.ItemName != item.ItemName) continue;
    FStore.Delete(i);
    DeleteItemFile(stored.FileName);
  }
  // The line the store drops is its last one, also in a file edited to hold more lines than
  // the maximum; only that item's file goes.
  if (FStore.Count() >= FMaxCount) {
    GetItem(FStore.Count() - 1, stored);
    DeleteItemFile(stored.FileName);
  }
  FStore.Add(item.ToString());
}

void TStoreInfoMRUList::GetItem(int index, TStoreInfoDesc& item) const { item.FromString(FStore.GetItem(index)); }

std::string TStoreInfoMRUList::FindFileName(std::string_view name) const {
  const std::string wanted = ReplaceLineBreaks(name);
  TStoreInfoDesc item;
  for (int i = 0; i < FStore.Count(); ++i) {
    GetItem(i, item);
    if (item.ItemName == wanted) return item.FileName;
  }
  return {};
}
