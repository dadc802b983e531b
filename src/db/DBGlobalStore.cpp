/*
 * Holds the two process-wide factory pointers, both null until set, and compares them.
 */
#include "db/DBGlobalStore.h"

TDBObjectFactory* TDBGlobalStore::SourceDBObjectFactory = nullptr;
TDBObjectFactory* TDBGlobalStore::TargetDBObjectFactory = nullptr;

bool TDBGlobalStore::IsSourceDestDifferent() {
  return SourceDBObjectFactory && TargetDBObjectFactory && SourceDBObjectFactory != TargetDBObjectFactory;
}
