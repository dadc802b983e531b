#pragma once

#include "convert/options/ConvertType.h"

#include <optional>
#include <string>

/// The kind of a session file: its file-dialog filter, its default extension (without the dot)
/// and the INI section that holds every model of the task.
struct TSessionFileSetting {
  std::string Filter;
  std::string DefaultExt;
  std::string SectionName;
};

/// The setting of the session kind of convertType.
TSessionFileSetting SessionFileSettingOf(TConvertType convertType);
/// The convert type of the session kind whose extension (with its dot) is ext, letter case
/// ignored; nothing when no kind has it.
std::optional<TConvertType> ConvertTypeOfSessionExt(const std::string& ext);
