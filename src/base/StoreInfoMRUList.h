#pragma once

#include "base/MRUListFileStore.h"
#include "base/StoreInfoDesc.h"
#include "platform/rtl/StringList.h"

#include <string>
#include <string_view>

/// A most-recent-first list of named items whose settings live in files of their own, kept in
/// "recent_" + list name + "_list.txt" in the per-user settings folder. An item's file is
/// deleted from the disk when the item leaves the list.
class TStoreInfoMRUList {
public:
  /// Raises the string list's index error for a stored line with fewer than three parts.
  TStoreInfoMRUList(const std::string& listName, int maxCount);

  /// Puts item on top: an item of the same name (compared exactly) is replaced and its file
  /// deleted; in a full list the last item drops out and its file is deleted. Line breaks in
  /// the item's fields are stored (and looked up) as blanks, so an item is always one line.
  void Add(const TStoreInfoDesc& item);
  void GetItem(int index, TStoreInfoDesc& item) const;
  /// The file the name index holds for name (ignoring ASCII case); empty when none.
  std::string FindFileName(std::string_view name) const;
  int Count() const { return FStore.Count(); }

private:
  static std::string EscapeName(std::string_view name);

  int FMaxCount;
  TMRUListFileStore FStore;
  /// escaped name=file name, one per item.
  rtl::StringList FNameIndex;
};
