#pragma once

#include "rows/PartColumnDataReader.h"

#include <memory>

/// Owns the column-subset wrapper that the source options hand to the converter.
class TPartColumnDataReaderAdapter {
public:
  /// Frees the previous wrapper and returns a new one over reader and columnIndexes.
  TPartColumnDataReader& Wrap(TDataReader& reader, const rtl::StringList& columnIndexes);

private:
  std::unique_ptr<TPartColumnDataReader> FReader;
};
