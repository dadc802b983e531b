#pragma once

#include "base/mru/MRUListFileStore.h"
#include "base/mru/StoreInfoDesc.h"

#include <string>
#include <string_view>

/// A most-recent-first list of named items whose settings live in files of their own, kept in
/// "recent_" + list name + "_list.txt" in the per-user settings folder. An item's file is
/// deleted from the disk when the item leaves the list, but only a file that lies directly in
/// that folder: the list file is plain text anyone may edit, and an entry naming any other file
/// just drops out.
class TStoreInfoMRUList {
public:
  /// Lines with fewer than three parts (empty ones too) are skipped and leave the file at its
  /// next rewrite.
  TStoreInfoMRUList(const std::string& listName, int maxCount);

  /// Puts item on top: an item of the same name (compared exactly) is replaced and its file
  /// deleted; in a full list the last item drops out and its file is deleted. Line breaks in
  /// the item's fields are stored (and looked up) as blanks, so an item is always one line.
  void Add(const TStoreInfoDesc& item);
  void GetItem(int index, TStoreInfoDesc& item) const;
  /// The file of the newest listed item of exactly that name; empty when none is listed.
  std::string FindFileName(std::string_view name) const;
  int Count() const { return FStore.Count(); }

private:
  int FMaxCount;
  TMRUListFileStore FStore;
};
