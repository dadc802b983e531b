#include "convert/source/SourceDBObjects.h"

#include "db/DBConvertObjectFactory.h"
#include "db/DBGlobalStore.h"
#include "db/DBTableStruct.h"
#include "db/transfer/DBReader.h"
#include "platform/rtl/Exception.h"

TDBObjectFactory& PublishedSourceDBObjectFactory() {
  if (!TDBGlobalStore::SourceDBObjectFactory) throw rtl::Exception("No source database object factory is set");
  return *TDBGlobalStore::SourceDBObjectFactory;
}

std::unique_ptr<TDBTableStruct> NewSourceDBTableStruct() {
  auto tableStruct = std::make_unique<TDBTableStruct>();
  tableStruct->SetDBObjectFactory(PublishedSourceDBObjectFactory());
  return tableStruct;
}

std::unique_ptr<TDBReader> NewSourceDBReader() {
  if (!SourceDBConvertObjectFactory) throw rtl::Exception("No source conversion object factory is set");
  return SourceDBConvertObjectFactory->CreateDataReader();
}
