#pragma once

#include "platform/rtl/StringList.h"

#include <string>
#include <string_view>

/// A most-recent-first list of lines kept in one text file (CR LF line ends, newest first).
/// The file is read once, at construction, and rewritten whole after every change.
class TMRUListFileStore {
public:
  /// A missing file starts an empty list; the first change creates it.
  TMRUListFileStore(std::string fileName, int maxCount);

  /// Puts text on top; beyond the maximum the last line drops out. Raises rtl::EIOError when
  /// the file cannot be written.
  void Add(std::string text);
  void Delete(int index);
  /// Drops a line from the list without writing the file: it leaves the file at the next change.
  void Forget(int index);
  const std::string& GetItem(int index) const;
  int Count() const { return FLines.Count(); }
  /// Whether a line equals text exactly: the lines are file paths, which differ by case.
  bool Contains(std::string_view text) const;

private:
  void Save() const;

  std::string FFileName;
  int FMaxCount;
  rtl::StringList FLines;
};
