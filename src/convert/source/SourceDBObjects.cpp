/*
 * Makes the table structure and the reader that database sources hand to TSourceOptions, each
 * bound to the source side of the given sides.
 */
#include "convert/source/SourceDBObjects.h"

#include "db/DBConvertObjectFactory.h"
#include "db/DBSides.h"
#include "db/DBTableStruct.h"
#include "db/transfer/DBReader.h"

std::unique_ptr<TDBTableStruct> NewSourceDBTableStruct(const TDBSides& sides) {
  auto tableStruct = std::make_unique<TDBTableStruct>();
  tableStruct->SetDBObjectFactory(sides.SourceObjects());
  return tableStruct;
}

std::unique_ptr<TDBReader> NewSourceDBReader(const TDBSides& sides) {
  return sides.SourceConversion().CreateDataReader();
}
