#pragma once

#include "db/UniDBWriter.h"

/// The MySQL destination: rows are sent in batches for "Append" and "Replace" unless a
/// column holds binary large objects; row by row otherwise.
class TMysqlWriter : public TUniDBWriter {
protected:
  void InitWriteMethod() override;
};
