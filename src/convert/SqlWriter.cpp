#include "convert/SqlWriter.h"

#include "db/sql/SqlCreator.h"

TSqlWriter::TSqlWriter() : FSqlCreator(std::make_unique<TSqlCreator>()) {}

TSqlWriter::~TSqlWriter() = default;

void TSqlWriter::SetTableStruct(TTableStruct& tableStruct) {
  TFlatFileWriter::SetTableStruct(tableStruct);
  FSqlCreator->SetTableStruct(tableStruct);
}
