/*
 * Creates the singleton on first use as a TLithomere, then sets the source type to Sqlite and the
 * target type to My.
 */
#include "app/Lithomere.h"

TLithomere& TLithomere::Instance() {
  if (!IsCreated()) Create(std::unique_ptr<TLithomere>(new TLithomere()));
  return AppInstanceAs<TLithomere>(TApp::Instance());
}

void TLithomere::InitSourceDBType() { SetSourceDBType("Sqlite"); }

void TLithomere::InitTargetDBType() { SetTargetDBType("My"); }
