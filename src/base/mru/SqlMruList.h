#pragma once

#include "base/mru/MRUListFileStore.h"

#include <string>

/// The SQL files last opened or saved, newest first, in "sql_file_list.txt" of the per-user
/// settings folder. A file opened again is listed again: callers add without checking.
class TSqlMruList {
public:
  static constexpr int kMaxCount = 10;

  TSqlMruList();

  void Add(const std::string& fileName) { FStore.Add(fileName); }
  const TMRUListFileStore& Store() const { return FStore; }

private:
  TMRUListFileStore FStore;
};
