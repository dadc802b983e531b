#pragma once

#include "convert/dest/LobConvertOptions.h"
#include "db/transfer/BlobUnloadLayout.h"

/// The LOB options of a task that may put BLOB values into files, one file per value in
/// numbered folders; a database reader given these options writes the files (TUniDBReader).
class TBlobUnloadOptions : public TLobConvertOptions, public TBlobUnloadLayout {
public:
  /// The flags of the base, then "ToSeparateFile", "FolderRoot" and "FolderFileCount".
  void SaveToFile(const std::string& fileName, const std::string& section) const override;
  /// A "FolderFileCount" that is missing, no integer, or not above 0 reads as 1000.
  void LoadFromFile(const std::string& fileName, const std::string& section) override;
  bool IsSame(const TDataConvertModel& other) const override;
  /// The flags, and the folder layout when other is blob-unload options too.
  void Assign(const TLobConvertOptions& other) override;
};
