#pragma once

#include "platform/dac/FieldDef.h"
#include "platform/rtl/StringList.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class TDBDictionary;

/// What reading a table's structure gives: the column types the dictionary tells and the fields
/// of a statement that reads none of the table's rows.
struct TTableStructureReading {
  rtl::StringList FieldDBTypes;
  std::vector<dac::FieldDef> Fields;
};

/// The table structures a dictionary keeps for a hand-over (TTableStructureHandOver); names are
/// compared exactly, so a name spelt otherwise is read again.
class TKeptTableStructures {
public:
  /// What was kept for the table, for the first reading after the hand-over. That reading ends
  /// the hand-over whichever table it reads, so a kept reading serves that one at most.
  std::optional<TTableStructureReading> Take(const std::string& schema, const std::string& table);
  /// Keeps the reading for the table while readings are being kept; nothing otherwise.
  void Keep(const std::string& schema, const std::string& table, const TTableStructureReading& reading);
  /// Drops what was kept of the table, which this process is changing.
  void Forget(const std::string& schema, const std::string& table);

  void StartKeeping();
  void HandOver();
  void End();

private:
  enum class TPhase { Off, Keeping, HandingOver };
  TPhase FPhase = TPhase::Off;
  std::map<std::pair<std::string, std::string>, TTableStructureReading> FReadings;
};

/// Hands what loading a session reads of a side's tables to the run that follows the load at
/// once, so the run's first reading of that structure costs no round trip: from construction,
/// every table structure the dictionary reads is kept; from HandOver, nothing more is kept and
/// the next reading takes what was kept for its table (or reads it, when nothing was). Nothing
/// is kept beyond that reading or the end of this object, so a structure read later in the run,
/// or a run started after a wait (where someone may have changed the table), is read afresh.
class TTableStructureHandOver {
public:
  explicit TTableStructureHandOver(TDBDictionary& dictionary);
  ~TTableStructureHandOver();
  TTableStructureHandOver(const TTableStructureHandOver&) = delete;
  TTableStructureHandOver& operator=(const TTableStructureHandOver&) = delete;

  void HandOver();

private:
  TKeptTableStructures& FKept;
};
