/*
 * Keeps table structure readings between StartKeeping and HandOver, serves at most one through
 * Take, and clears them all on End. TTableStructureHandOver ties that cycle to its own life:
 * construction starts keeping, HandOver switches phase, and destruction ends it.
 */
#include "db/schema/TableStructureHandOver.h"

#include "db/schema/DBDictionary.h"

std::optional<TTableStructureReading> TKeptTableStructures::Take(const std::string& schema, const std::string& table) {
  if (FPhase != TPhase::HandingOver) return std::nullopt;
  // extract removes the entry so the reading can be moved out. End then drops the rest, so any
  // Take, hit or miss, closes the hand-over.
  auto kept = FReadings.extract({schema, table});
  End();
  if (!kept) return std::nullopt;
  return std::move(kept.mapped());
}

void TKeptTableStructures::Keep(const std::string& schema, const std::string& table,
                                const TTableStructureReading& reading) {
  // A repeated reading of a table replaces the earlier one.
  if (FPhase == TPhase::Keeping) FReadings.insert_or_assign({schema, table}, reading);
}

void TKeptTableStructures::Forget(const std::string& schema, const std::string& table) {
  FReadings.erase({schema, table});
}

void TKeptTableStructures::StartKeeping() {
  FReadings.clear();
  FPhase = TPhase::Keeping;
}

void TKeptTableStructures::HandOver() {
  if (FPhase == TPhase::Keeping) FPhase = TPhase::HandingOver;
}

void TKeptTableStructures::End() {
  FReadings.clear();
  FPhase = TPhase::Off;
}

TTableStructureHandOver::TTableStructureHandOver(TDBDictionary& dictionary) : FKept(dictionary.KeptStructures()) {
  FKept.StartKeeping();
}

TTableStructureHandOver::~TTableStructureHandOver() { FKept.End(); }

void TTableStructureHandOver::HandOver() { FKept.HandOver(); }
