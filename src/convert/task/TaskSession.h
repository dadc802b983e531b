#pragma once

#include "convert/task/SessionFileSetting.h"

#include <filesystem>
#include <memory>
#include <string>

class TMRUListFileStore;

/// One data-transfer task with the session file that stores it: the kind of file, the file it
/// was last saved to or loaded from, its entry in the saved-tasks list, its backup copy and
/// whether it has unsaved changes.
class TTaskSession {
public:
  virtual ~TTaskSession() = default;
  TTaskSession(const TTaskSession&) = delete;
  TTaskSession& operator=(const TTaskSession&) = delete;

  /// Copies an existing file to fileName + ".bak" (a failed copy is logged and the save goes on),
  /// writes the task (DoSaveToFile), and only then remembers the file and lists it among the
  /// saved tasks.
  virtual void SaveToFile(const std::string& fileName);
  /// Remembers the file and lists it among the saved tasks.
  virtual void LoadFromFile(const std::string& fileName);
  virtual bool IsSame(const TTaskSession& other) const = 0;
  /// Writes the task into fileName, nothing else.
  virtual void DoSaveToFile(const std::string& fileName) = 0;
  virtual bool IsBlank() const = 0;
  virtual std::unique_ptr<TTaskSession> NewSameTypeSession() const = 0;
  virtual std::string GetDescription() const = 0;

  void SetSessionFileSetting(const TSessionFileSetting& setting);
  /// The saved-tasks list (not owned); without one nothing is listed.
  void SetMRUStore(TMRUListFileStore* store) { MRUStore = store; }
  /// Lists FileName among the saved tasks unless it is there already.
  void AddToMRU();
  /// A task never saved always is; otherwise the file loaded into a new session of this type
  /// differs from this one.
  bool IsModified() const;
  /// FileName, or the description of a task without a file.
  std::string GetCaption() const;

  std::string Filter;
  std::string DefaultExt;
  std::string SectionName;
  std::string FileName;
  TMRUListFileStore* MRUStore = nullptr;

protected:
  TTaskSession() = default;

  /// The mode a file written for the session file fileName gets: 0600 when it holds logon
  /// sections, else the mode fileName has (0644 for a new file).
  static std::filesystem::perms SessionFileMode(const std::string& fileName);
  /// Gives path the mode SessionFileMode chose.
  static void ApplyMode(const std::string& path, std::filesystem::perms mode);
};
