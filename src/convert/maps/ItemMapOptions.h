#pragma once

#include "convert/options/DataConvertModel.h"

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
  /// After the run's last item, or when the run ends early.
  virtual void EndItems() {}

  /// Set by the session; not owned.
  TSourceSetOptions* SourceSetOptions = nullptr;
  TDestSetOptions* DestSetOptions = nullptr;
};
