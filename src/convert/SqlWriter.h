#pragma once

#include "convert/FlatFileWriter.h"

#include <memory>

class TSqlCreator;

/// Writes the statements that would load the destination table into an SQL script file, one
/// statement per row.
class TSqlWriter : public TFlatFileWriter {
public:
  TSqlWriter();
  ~TSqlWriter() override;

  /// Keeps the destination's structure (not owned) and binds the statement builder to it.
  void SetTableStruct(TTableStruct& tableStruct) override;

private:
  std::unique_ptr<TSqlCreator> FSqlCreator;
};
