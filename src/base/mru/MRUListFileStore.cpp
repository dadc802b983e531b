/*
 * Keeps a most-recent-first list of lines in a string list loaded once from its file. Add and
 * Delete change the list and then rewrite the whole file; Forget changes only the list.
 */
#include "base/mru/MRUListFileStore.h"

#include "platform/rtl/Files.h"

#include <algorithm>

// The file is read only here; later changes to it by others are overwritten at the next Save.
TMRUListFileStore::TMRUListFileStore(std::string fileName, int maxCount)
    : FFileName(std::move(fileName)), FMaxCount(maxCount) {
  if (rtl::FileExists(FFileName)) FLines.SetText(rtl::ReadFileBytes(FFileName));
}

void TMRUListFileStore::Add(std::string text) {
  FLines.Insert(0, std::move(text));
  // One line per add: a file edited to hold more than the maximum shrinks gradually.
  if (FLines.Count() > FMaxCount) FLines.Delete(FLines.Count() - 1);
  Save();
}

void TMRUListFileStore::Delete(int index) {
  FLines.Delete(index);
  Save();
}

void TMRUListFileStore::Forget(int index) { FLines.Delete(index); }

const std::string& TMRUListFileStore::GetItem(int index) const { return FLines[index]; }

bool TMRUListFileStore::Contains(std::string_view text) const {
  return std::find(FLines.begin(), FLines.end(), text) != FLines.end();
}

void TMRUListFileStore::Save() const {
  // The folder is created first because a missing list file may also mean a missing folder.
  rtl::ForceDirectories(rtl::ExtractFilePath(FFileName));
  rtl::WriteFileAtomically(FFileName, FLines.Text(true));
}
