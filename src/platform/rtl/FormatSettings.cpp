/*
 * Keeps one process-wide FormatSettings in a function-local static; a scoped object swaps new
 * settings in and restores the previous ones.
 */
#include "platform/rtl/FormatSettings.h"

#include <utility>

namespace rtl {

FormatSettings& DefaultFormatSettings() {
  static FormatSettings settings;
  return settings;
}

ScopedFormatSettings::ScopedFormatSettings(FormatSettings settings)
    : saved_(std::exchange(DefaultFormatSettings(), std::move(settings))) {}

ScopedFormatSettings::~ScopedFormatSettings() { DefaultFormatSettings() = std::move(saved_); }

} // namespace rtl
