/*
 * Rebuilds the owned column-subset wrapper over the given reader and list, freeing the previous
 * one first.
 */
#include "rows/PartColumnDataReaderAdapter.h"

TPartColumnDataReader& TPartColumnDataReaderAdapter::Wrap(TDataReader& reader, const rtl::StringList& columnIndexes) {
  FReader.reset();
  FReader = std::make_unique<TPartColumnDataReader>(reader, columnIndexes);
  return *FReader;
}
