#pragma once

#include "db/transfer/UniDBWriter.h"

/// The SQLite destination: always row by row.
class TSqliteWriter : public TUniDBWriter {
protected:
  void InitWriteMethod() override;
};
