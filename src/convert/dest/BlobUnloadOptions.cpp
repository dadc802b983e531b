/*
 * Adds a BLOB unload layout to the LOB conversion options: whether values go to separate files,
 * the root folder and the number of files per folder. The layout is stored after the base flags in
 * the same session section, and it is copied only between blob-unload options.
 */
#include "convert/dest/BlobUnloadOptions.h"

#include "convert/options/SessionValues.h"

void TBlobUnloadOptions::SaveToFile(const std::string& fileName, const std::string& section) const {
  // The base writes its flags first into the same section, and the layout keys sit beside them.
  TLobConvertOptions::SaveToFile(fileName, section);
  rtl::IniFile ini = OpenSessionFile(fileName);
  ini.WriteBool(section, "ToSeparateFile", ToSeparateFile);
  ini.WriteString(section, "FolderRoot", FolderRoot);
  ini.WriteInteger(section, "FolderFileCount", FolderFileCount);
}

void TBlobUnloadOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
  TLobConvertOptions::LoadFromFile(fileName, section);
  const rtl::IniFile ini = OpenSessionFile(fileName);
  ToSeparateFile = TSessionValues(ini, section).ReadBool("ToSeparateFile", false);
  FolderRoot = ini.ReadString(section, "FolderRoot", "");
  // kDefaultFolderFileCount also stands in for a missing key or one that is no integer.
  const int count = ini.ReadInteger(section, "FolderFileCount", kDefaultFolderFileCount);
  // A count below 1 would divide by zero or name folders with a minus sign.
  FolderFileCount = count > 0 ? count : kDefaultFolderFileCount;
}

bool TBlobUnloadOptions::IsSame(const TDataConvertModel& other) const {
  const auto& options = ModelAs<TBlobUnloadOptions>(other);
  // The base comparison runs first; ModelAs is used to compare the three layout fields.
  return TLobConvertOptions::IsSame(other) && ToSeparateFile == options.ToSeparateFile &&
         FolderRoot == options.FolderRoot && FolderFileCount == options.FolderFileCount;
}

void TBlobUnloadOptions::Assign(const TLobConvertOptions& other) {
  TLobConvertOptions::Assign(other);
  // Assigning plain LOB options copies only the base flags and leaves this layout as it was.
  if (const auto* unload = dynamic_cast<const TBlobUnloadOptions*>(&other)) {
    ToSeparateFile = unload->ToSeparateFile;
    FolderRoot = unload->FolderRoot;
    FolderFileCount = unload->FolderFileCount;
  }
}
