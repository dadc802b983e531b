#pragma once

#include "platform/rtl/StringList.h"

#include <vector>

/// Rows read from a source before a run, each one value text per column in column order; the
/// first row fixes the column count.
using TSampleRows = std::vector<rtl::StringList>;
