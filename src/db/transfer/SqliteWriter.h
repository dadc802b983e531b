#pragma once

#include "db/transfer/UniDBWriter.h"

/// The SQLite destination: always row by row.
class TSqliteWriter : public TUniDBWriter {
public:
  using TUniDBWriter::TUniDBWriter;

protected:
  void InitWriteMethod() override;
};
