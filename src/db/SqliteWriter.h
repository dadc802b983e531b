#pragma once

#include "db/UniDBWriter.h"

/// The SQLite destination: always row by row.
class TSqliteWriter : public TUniDBWriter {
protected:
  void InitWriteMethod() override;
};
