#pragma once

#include "convert/options/DataConvertModel.h"

#include <string>

class TFileWriter;
class TTableStruct;

/// What a file destination writes through: a model with session keys of its own that makes the
/// file writer of its file kind and holds the columns that writer writes. A concrete file kind
/// supplies it; this system has none.
class TDestFileHelper : public TDataConvertModel {
public:
  std::string FileName;

  /// Makes the file writer, replacing one made before; the helper owns it.
  virtual TFileWriter& CreateFileWriter() = 0;
  /// Frees the writer CreateFileWriter made, if any.
  virtual void FreeFileWriter() = 0;
  /// Field names, date formats, NULLIF values and float fields of the file.
  virtual TTableStruct& TableStruct() = 0;
  /// Whether the item belongs to a run of several items into several files.
  virtual void SetNToNItem(bool nToN) = 0;
  /// Whether a later item of an N-to-1 run must tell its column names.
  virtual bool NeedRefreshAfterNTo1First() const = 0;
};
