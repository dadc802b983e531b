/*
 * Defines the published source and target factory pointers, which are null until set. It also
 * defines two checks over them: whether they differ, and the target as a reference.
 */
#include "ui/published/DBGlobalStore.h"

#include "platform/rtl/Exception.h"

TDBObjectFactory* TDBGlobalStore::SourceDBObjectFactory = nullptr;
TDBObjectFactory* TDBGlobalStore::TargetDBObjectFactory = nullptr;

bool TDBGlobalStore::IsSourceDestDifferent() {
  return SourceDBObjectFactory && TargetDBObjectFactory && SourceDBObjectFactory != TargetDBObjectFactory;
}

TDBObjectFactory& PublishedTargetDBObjectFactory() {
  if (!TDBGlobalStore::TargetDBObjectFactory) throw rtl::EInternalError("No target database object factory is set");
  return *TDBGlobalStore::TargetDBObjectFactory;
}
