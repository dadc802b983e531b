/*
 * Gives the base model an empty Refresh and a default description, and opens session files by
 * their absolute path.
 */
#include "convert/options/DataConvertModel.h"

#include "base/ClassName.h"

#include <filesystem>

void TDataConvertModel::Refresh() {}

std::string TDataConvertModel::GetDescription() const { return "DataConvertModel class " + ClassNameOf(*this); }

rtl::IniFile TDataConvertModel::OpenSessionFile(const std::string& fileName) {
  return rtl::IniFile(std::filesystem::absolute(std::filesystem::path(fileName)).string());
}
