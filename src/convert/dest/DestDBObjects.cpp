/*
 * Gives access to the target side's published database factories, and raises an rtl::Exception
 * instead of dereferencing a missing one.
 */
#include "convert/dest/DestDBObjects.h"

#include "db/DBConvertObjectFactory.h"
#include "db/DBGlobalStore.h"
#include "db/transfer/UniDBWriter.h"
#include "platform/rtl/Exception.h"

TDBObjectFactory& PublishedTargetDBObjectFactory() {
  if (!TDBGlobalStore::TargetDBObjectFactory) throw rtl::Exception("No target database object factory is set");
  return *TDBGlobalStore::TargetDBObjectFactory;
}

std::unique_ptr<TUniDBWriter> NewTargetDBWriter() {
  if (!TargetDBConvertObjectFactory) throw rtl::Exception("No target conversion object factory is set");
  // Each call makes a new writer, which the caller owns.
  return TargetDBConvertObjectFactory->CreateDataWriter();
}
