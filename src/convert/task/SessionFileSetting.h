#pragma once

#include <string>

/// The kind of a session file: its file-dialog filter, its default extension (without the dot)
/// and the INI section that holds every model of the task.
struct TSessionFileSetting {
  std::string Filter;
  std::string DefaultExt;
  std::string SectionName;
};

/// The setting of the session kind of convertType; three empty texts for a type without one.
TSessionFileSetting SessionFileSettingOf(const std::string& convertType);
/// The convert type of the session kind whose extension (with its dot) is ext, letter case
/// ignored; empty when no kind has it.
std::string ConvertTypeOfSessionExt(const std::string& ext);
