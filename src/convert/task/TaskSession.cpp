#include "convert/task/TaskSession.h"

#include "base/log/Log.h"
#include "base/log/Logger.h"
#include "base/mru/MRUListFileStore.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/IniFile.h"

namespace fs = std::filesystem;

void TTaskSession::SaveToFile(const std::string& fileName) {
  // An empty file (the save dialog's proof that the name can be written) holds nothing to keep.
  std::error_code noSize;
  if (rtl::FileExists(fileName) && fs::file_size(fileName, noSize) > 0) {
    const std::string backup = fileName + ".bak";
    try {
      const fs::perms mode = SessionFileMode(fileName);
      rtl::WriteFileAtomically(backup, rtl::ReadFileBytes(fileName), 0600);
      ApplyMode(backup, mode);
    } catch (const std::exception& error) {
      TLog::GetDefaultLogger().Error("Cannot make the backup copy \"" + backup + "\": " + error.what());
    }
  }
  // The session names the file only once the task is in it: a failed save leaves the session
  // and the saved-tasks list on the file they had.
  DoSaveToFile(fileName);
  FileName = fileName;
  AddToMRU();
}

void TTaskSession::LoadFromFile(const std::string& fileName) {
  FileName = fileName;
  AddToMRU();
}

void TTaskSession::SetSessionFileSetting(const TSessionFileSetting& setting) {
  Filter = setting.Filter;
  DefaultExt = setting.DefaultExt;
  SectionName = setting.SectionName;
}

void TTaskSession::AddToMRU() {
  if (MRUStore && !MRUStore->Contains(FileName)) MRUStore->Add(FileName);
}

bool TTaskSession::IsModified() const {
  if (FileName.empty()) return true;
  const std::unique_ptr<TTaskSession> stored = NewSameTypeSession();
  stored->LoadFromFile(FileName);
  return !stored->IsSame(*this);
}

std::string TTaskSession::GetCaption() const { return FileName.empty() ? GetDescription() : FileName; }

fs::perms TTaskSession::SessionFileMode(const std::string& fileName) {
  if (!rtl::FileExists(fileName)) return fs::perms(0644);
  const rtl::IniFile ini(fileName);
  if (ini.SectionExists("SourceDB") || ini.SectionExists("TargetDB")) return fs::perms(0600);
  return fs::status(fileName).permissions();
}

void TTaskSession::ApplyMode(const std::string& path, fs::perms mode) {
  fs::permissions(path, mode, fs::perm_options::replace);
}
