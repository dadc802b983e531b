#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// Where a database reader puts LOB values as files: each value of row r goes to a file in a
/// numbered folder under FolderRoot, FolderFileCount rows per folder. The reader reads it and
/// holds no copy; the task's blob-unload options are one.
class TBlobUnloadLayout {
public:
  /// Files per numbered folder when none, or none that is above 0, is given.
  static constexpr int kDefaultFolderFileCount = 1000;

  virtual ~TBlobUnloadLayout() = default;

  bool ToSeparateFile = false;
  std::string FolderRoot;
  /// Rows per folder; 0 or less counts as kDefaultFolderFileCount.
  int FolderFileCount = kDefaultFolderFileCount;

  /// FolderRoot + "/" + the row's folder number as 8 digits + "/" + the row as 8 digits; the
  /// caller appends the rest of the file name.
  std::string GetBlobFilePath(std::int64_t row) const;
  /// Creates FolderRoot and the row's numbered folder where missing.
  void ForceBlobFolder(std::int64_t row) const;
};

/// The part of the file names that stands for each column: the name with "/", "\", "%" and
/// control characters escaped, cut so that a whole file name fits in 255 bytes; where two
/// columns' parts coincide, the later ones get "~2", "~3"... so each column has its own.
std::vector<std::string> BlobFileNameParts(const std::vector<std::string>& columnNames);
