#pragma once

#include "convert/DataConvertModel.h"

class TDestSetOptions;
class TSourceSetOptions;

/// Which source item goes into which destination item, and how many items a run has. Before
/// each item of a run ConfigOne points both sets at the item's pair.
class TItemMapOptions : public TDataConvertModel {
public:
  virtual void SetSourceSetOptions(TSourceSetOptions* sourceSet) { SourceSetOptions = sourceSet; }
  virtual void SetDestSetOptions(TDestSetOptions* destSet) { DestSetOptions = destSet; }
  /// The source set's item count.
  virtual int GetItemCount() const;
  /// Points both sets at item index (0-based).
  virtual void ConfigOne(int index) = 0;
  virtual void AfterConvertOne(int) {}

  /// Set by the session; not owned.
  TSourceSetOptions* SourceSetOptions = nullptr;
  TDestSetOptions* DestSetOptions = nullptr;
};

/// One source item into one destination item: nothing to store or configure.
class T1To1ItemMapOptions : public TItemMapOptions {
public:
  void ConfigOne(int) override {}
  void SaveToFile(const std::string&, const std::string&) const override {}
  void LoadFromFile(const std::string&, const std::string&) override {}
  bool IsSame(const TDataConvertModel& other) const override;
};

/// N source items into one destination item.
class TNTo1ItemMapOptions : public TItemMapOptions {
public:
  /// Selects source item index and marks the one destination as an N-to-1 item, first for
  /// index 0 and last for the last index: its writer prepares the table only before the first
  /// item and finishes it only after the last.
  void ConfigOne(int index) override;
  void SaveToFile(const std::string&, const std::string&) const override {}
  void LoadFromFile(const std::string&, const std::string&) override {}
  bool IsSame(const TDataConvertModel& other) const override;
};
